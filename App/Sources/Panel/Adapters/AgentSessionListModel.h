// The tracked agent sessions as a list for QML, one row per session in the tracker's order. Given
// the tracker's list again, it tells QML only what changed, row by row and keyed by the session's
// id: an event about one session changes that row alone, a new session inserts its row, an ended
// one removes its row. A row's value is made when QML reads it, so the rows that are never drawn
// cost only the session they keep.
#pragma once

#include "Agents/AgentSession.h"
#include "Panel/Adapters/ViewValues.h"

#include <QAbstractListModel>
#include <QString>
#include <QtQmlIntegration>
#include <vector>

namespace tarnel {

// One tracked agent session's row while a session runs.
struct AgentSessionRowValue {
    Q_GADGET
    QML_VALUE_TYPE(agentSessionRow)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    // Empty when the session's folder is unknown.
    Q_PROPERTY(QString folderName MEMBER folderName)
    // Empty while the session works, which spins instead.
    Q_PROPERTY(QString statusSymbol MEMBER statusSymbol)
    Q_PROPERTY(tarnel::ViewTint::Value statusTint MEMBER statusTint)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(bool isStatusEmphasized MEMBER isStatusEmphasized)

public:
    QString id;
    QString name;
    QString folderName;
    QString statusSymbol;
    ViewTint::Value statusTint = ViewTint::None;
    QString status;
    bool isStatusEmphasized = false;

    bool operator==(const AgentSessionRowValue&) const = default;
};

AgentSessionRowValue agentSessionRowValue(const AgentSession& session);

// Not final: the QML type registrar derives from a type it could construct.
class AgentSessionListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The session list is made by its view model")

public:
    // The one role, "row": an agentSessionRow value.
    enum Role { RowRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Takes the tracker's sessions, in its order, and signals the rows that differ from the
    // ones kept. A list whose remaining sessions changed their order is taken anew at once.
    void setSessions(const std::vector<AgentSession>& sessions);

    const std::vector<AgentSession>& sessions() const { return sessions_; }

private:
    void removeSessionsMissingFrom(const std::vector<AgentSession>& next);
    // Whether the kept sessions are, by id, the first ones of `next` in the same order.
    bool keptLeadsInto(const std::vector<AgentSession>& next) const;

    std::vector<AgentSession> sessions_;
};

} // namespace tarnel

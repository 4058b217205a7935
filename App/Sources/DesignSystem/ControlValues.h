// The values the design system's components take from their owners, typed so that qmllint checks
// each read inside a component and each write by its owner.
#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarnel {

// A toggle row's status line: a spinner or a symbol, then the text. An empty text shows no line.
struct SubtitleValue {
    Q_GADGET
    QML_VALUE_TYPE(subtitleValue)
    Q_PROPERTY(QString text MEMBER text)
    // Empty for a line without a symbol.
    Q_PROPERTY(QString systemImage MEMBER systemImage)
    // Unset: the secondary text colour.
    Q_PROPERTY(QColor tint MEMBER tint)
    Q_PROPERTY(bool isTinted READ isTinted)
    Q_PROPERTY(bool isEmphasized MEMBER isEmphasized)
    Q_PROPERTY(bool showsProgress MEMBER showsProgress)

public:
    QString text;
    QString systemImage;
    QColor tint;
    bool isEmphasized = false;
    bool showsProgress = false;

    bool isTinted() const;

    bool operator==(const SubtitleValue&) const = default;
};

} // namespace tarnel

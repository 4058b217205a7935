/*
 * Keeps a list model of agent sessions that QML reads through one row role, and changes it with
 * the smallest signals it can. Rows gone from the new list are removed, and rows kept in the same
 * order are updated in place. New rows are appended, and anything else resets the model.
 */
#include "Panel/Adapters/AgentSessionListModel.h"

#include "Panel/Views/AgentViews.h"

#include <algorithm>
#include <ranges>
#include <string_view>
#include <unordered_set>

namespace tarnel {

AgentSessionRowValue agentSessionRowValue(const AgentSession& session) {
    const AgentSessionRow row = sessionRow(session);
    const std::optional<StatusSymbol> symbol = statusSymbol(row.icon);
    // A session without a status symbol gets an empty image and no tint.
    return {qtText(row.id),
            qtText(row.name),
            qtTextOrEmpty(row.folderName),
            symbol ? qtText(symbol->systemImage) : QString{},
            symbol ? viewTint(symbol->tint) : ViewTint::None,
            qtText(row.status),
            row.isStatusEmphasized};
}

int AgentSessionListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(sessions_.size());
}

QVariant AgentSessionListModel::data(const QModelIndex& index, int role) const {
    if (role != RowRole || !checkIndex(index, CheckIndexOption::IndexIsValid)) {
        return {};
    }
    return QVariant::fromValue(
        agentSessionRowValue(sessions_[static_cast<std::size_t>(index.row())]));
}

QHash<int, QByteArray> AgentSessionListModel::roleNames() const {
    return {{RowRole, QByteArrayLiteral("row")}};
}

void AgentSessionListModel::setSessions(const std::vector<AgentSession>& next) {
    // Example: with rows a, b, c and next a, c, d, b is removed, then a and c are compared and d
    // is inserted at row 2. With rows b, a and next a, b, nothing is removed and the rows still do
    // not lead in, so the model resets.
    if (!keptLeadsInto(next)) {
        removeSessionsMissingFrom(next);
    }
    if (!keptLeadsInto(next)) {
        beginResetModel();
        sessions_ = next;
        endResetModel();
        return;
    }
    // next[index] exists here, since keptLeadsInto holds only when next is at least as long.
    for (std::size_t index = 0; index < sessions_.size(); ++index) {
        AgentSession& kept = sessions_[index];
        if (kept == next[index]) {
            continue;
        }
        // The time of the last event changes with every event and is not shown.
        const bool looksTheSame = sessionRow(kept) == sessionRow(next[index]);
        kept = next[index];
        // A change that leaves the drawn row equal is stored without a signal.
        if (!looksTheSame) {
            const QModelIndex changed = this->index(static_cast<int>(index));
            emit dataChanged(changed, changed, {RowRole});
        }
    }
    if (next.size() > sessions_.size()) {
        beginInsertRows({}, static_cast<int>(sessions_.size()), static_cast<int>(next.size()) - 1);
        sessions_.insert(sessions_.end(),
                         next.begin() + static_cast<std::ptrdiff_t>(sessions_.size()), next.end());
        endInsertRows();
    }
}

bool AgentSessionListModel::keptLeadsInto(const std::vector<AgentSession>& next) const {
    // Compares ids only: the first sessions_.size() entries of next must match them in order.
    return sessions_.size() <= next.size() &&
           std::ranges::equal(sessions_, next | std::views::take(sessions_.size()), {},
                              &AgentSession::id, &AgentSession::id);
}

void AgentSessionListModel::removeSessionsMissingFrom(const std::vector<AgentSession>& next) {
    // The views point into next, which outlives the set.
    std::unordered_set<std::string_view> ids;
    for (const AgentSession& session : next) {
        ids.insert(session.id);
    }
    const auto isMissing = [&ids](const AgentSession& session) {
        return !ids.contains(session.id);
    };
    // From the end, one run of neighbouring rows at a time, so that the indices ahead stay valid.
    std::size_t end = sessions_.size();
    // Example: with rows a, x, y, b, z and x, y and z missing, row 4 is removed first, then rows 1
    // to 2.
    while (end > 0) {
        if (!isMissing(sessions_[end - 1])) {
            --end;
            continue;
        }
        std::size_t first = end - 1;
        while (first > 0 && isMissing(sessions_[first - 1])) {
            --first;
        }
        beginRemoveRows({}, static_cast<int>(first), static_cast<int>(end) - 1);
        sessions_.erase(sessions_.begin() + static_cast<std::ptrdiff_t>(first),
                        sessions_.begin() + static_cast<std::ptrdiff_t>(end));
        endRemoveRows();
        end = first;
    }
}

} // namespace tarnel

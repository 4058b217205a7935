/*
 * Keeps the session table current from hook events. Each event is keyed by agent and session id,
 * and it either removes its session or inserts or updates it with the activity the signal implies;
 * record then notifies. Edits read the table with peek and write it once through modify.
 */
#include "Agents/AgentTracker.h"

#include <algorithm>
#include <iterator>

namespace tarnel {

namespace {

// sessionStarted, finished and sessionEnded all leave the session idle; only working and
// waitingForApproval carry their own activity.
AgentActivity activityAfter(AgentSignal signal) {
    switch (signal) {
    case AgentSignal::working:
        return AgentActivity::working;
    case AgentSignal::waitingForApproval:
        return AgentActivity::waitingForApproval;
    case AgentSignal::sessionStarted:
    case AgentSignal::finished:
    case AgentSignal::sessionEnded:
        break;
    }
    return AgentActivity::idle;
}

auto findSession(const std::vector<AgentSession>& sessions, const std::string& id) {
    return std::ranges::find_if(sessions,
                                [&](const AgentSession& session) { return session.id == id; });
}

} // namespace

std::string AgentTracker::sessionIdentifier(AgentKind agent, const std::string& sessionID) {
    return std::string(rawValue(agent)) + ":" + sessionID;
}

void AgentTracker::record(const AgentEvent& event) {
    const auto id = sessionIdentifier(event.agent, event.sessionID);
    if (event.signal == AgentSignal::sessionEnded) {
        end(id);
    } else {
        apply(event, id);
    }
    notify();
}

void AgentTracker::end(const std::string& id) {
    const auto& current = sessions_.peek();
    const auto found = findSession(current, id);
    if (found == current.end()) {
        return;
    }
    // An idle session ends quietly; lastFinished is set before the erase, so it holds the
    // session's final state.
    if (found->activity != AgentActivity::idle) {
        lastFinished_.set(*found);
    }
    const auto index = std::distance(current.begin(), found);
    sessions_.modify([&](auto& sessions) { sessions.erase(sessions.begin() + index); });
}

void AgentTracker::apply(const AgentEvent& event, const std::string& id) {
    const auto activity = activityAfter(event.signal);
    const auto& current = sessions_.peek();
    const auto found = findSession(current, id);
    // A new session starts from the event itself; an existing one keeps its id and agent, and
    // keeps its cwd unless the event brings one.
    auto session = found != current.end()
                       ? *found
                       : AgentSession{id, event.agent, event.cwd, activity, event.date};
    if (event.cwd) {
        session.cwd = event.cwd;
    }
    session.activity = activity;
    session.lastEventAt = event.date;
    if (event.signal == AgentSignal::finished) {
        lastFinished_.set(session);
    }
    // For a new session `found` is end(), so the index equals the old size and the else branch
    // appends it, which keeps first-seen order.
    const auto index = std::distance(current.begin(), found);
    sessions_.modify([&](auto& sessions) {
        if (index < std::ssize(sessions)) {
            sessions[static_cast<std::size_t>(index)] = session;
        } else {
            sessions.push_back(session);
        }
    });
}

void AgentTracker::pruneStale(Date now) {
    const auto before = sessions_.peek().size();
    sessions_.modify([&](auto& sessions) {
        std::erase_if(sessions, [&](const AgentSession& session) {
            // The difference's raw count is compared with staleAfter; at second resolution, 43,200
            // is twelve hours.
            return (now - session.lastEventAt).count() > staleAfter;
        });
    });
    if (sessions_.peek().size() != before) {
        notify();
    }
}

bool AgentTracker::hasBusySession(const AgentPolicy& policy) const {
    return std::ranges::any_of(sessions_.get(), [&](const AgentSession& session) {
        return policy.isBusy(session.activity);
    });
}

void AgentTracker::notify() const {
    if (onChange_) {
        // A copy, so that a listener that replaces or clears the slot runs to its end.
        auto listener = onChange_;
        listener();
    }
}

} // namespace tarnel

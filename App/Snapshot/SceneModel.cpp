/*
 * Builds a scene's model from its JSON description and replays what happened in it. make parses
 * the clock and the timed events, lays the described preferences and settings over their defaults,
 * and puts fake monitors, an in-memory store, a coordinator, a real agent integration over a
 * temporary home and a login item into a SceneWorld, which keeps them alive with the AppModel
 * built over them. It then advances the scheduler to each event's moment and applies that event,
 * and finally advances to the scene's clock. The agents' folder lives only while make runs, so act
 * sees the files but the returned model does not.
 */
#include "SceneModel.h"

#include "Agents/AgentIntegration.h"
#include "FakeClosedLid.h"
#include "FakeContinuousTimer.h"
#include "FakeDeadlineScheduler.h"
#include "FakeLoginRegistration.h"
#include "FakeMonitors.h"
#include "General/Login/LoginItem.h"
#include "General/Updates/AppUpdates.h"
#include "ManualClock.h"
#include "MemoryDefaults.h"
#include "Model/AppModel.h"
#include "Model/Defaults/PreferencesStore.h"
#include "Model/Defaults/UserDefaults.h"

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace tarnel {

namespace {

namespace fs = std::filesystem;

// The agents' files are real files, so that their connections are read as the application reads
// them. They live in one folder per user at a fixed place, so that the paths a picture shows are
// the same on every run; a lock keeps renderers running side by side out of each other's way, and
// the folder is emptied before and after each scene is built (nothing reads it afterwards).
class AgentFilesFolder {
public:
    AgentFilesFolder()
        : root_(fs::path(QDir::tempPath().toStdString()) /
                ("tarnel-gallery-" + std::to_string(::getuid()))) {
        std::error_code error;
        fs::create_directories(root_, error);
        // The lock file sits beside the folder, not inside it, so emptying the folder leaves it
        // alone; flock blocks until another renderer's folder closes its descriptor. If the open
        // fails, the folder is used without a lock.
        lock_ = ::open((root_.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (lock_ >= 0) {
            ::flock(lock_, LOCK_EX);
        }
        // Clears whatever an earlier run left if it ended before its destructor ran.
        empty();
    }
    ~AgentFilesFolder() {
        // Emptied while the lock is still held; closing the descriptor then releases the flock.
        empty();
        if (lock_ >= 0) {
            ::close(lock_);
        }
    }
    AgentFilesFolder(const AgentFilesFolder&) = delete;
    AgentFilesFolder& operator=(const AgentFilesFolder&) = delete;

    const fs::path& root() const { return root_; }

private:
    void empty() {
        std::error_code error;
        // Errors go into the error code: a missing root yields an empty iteration, and an entry
        // that cannot be removed is skipped. The root itself stays.
        for (const auto& entry : fs::directory_iterator(root_, error)) {
            fs::remove_all(entry.path(), error);
        }
    }

    fs::path root_;
    int lock_ = -1;
};

// Empty or non-ISO text gives nullopt, which is how a missing "clock" or "at" is detected.
// Milliseconds become fractional seconds, so 1500 ms gives 1.5.
std::optional<Date> dateFrom(const QString& text) {
    const QDateTime moment = QDateTime::fromString(text, Qt::ISODate);
    if (!moment.isValid()) {
        return std::nullopt;
    }
    return dateFromUnixSeconds(static_cast<double>(moment.toMSecsSinceEpoch()) / 1000.0);
}

// `part` laid over `base`, objects member by member.
QJsonObject overlaid(QJsonObject base, const QJsonObject& part) {
    // Only where both sides hold objects does the merge recurse; arrays and scalars in part
    // replace the base value whole. For example, base {"a":{"x":1,"y":2}} with part {"a":{"y":3}}
    // gives {"a":{"x":1,"y":3}}, and members found only in part are added.
    for (auto member = part.begin(); member != part.end(); ++member) {
        if (member->isObject() && base.value(member.key()).isObject()) {
            base[member.key()] = overlaid(base.value(member.key()).toObject(), member->toObject());
        } else {
            base[member.key()] = *member;
        }
    }
    return base;
}

// A stored record (preferences or settings) as the defaults with the description's members over
// them, read back through the record's own decoder.
template <class Record>
std::optional<Record> recordFrom(const Record& defaults, const QJsonValue& part) {
    const auto encoded = defaults.encoded();
    // An absent member means the defaults unchanged, because toObject of an undefined value is
    // empty. A present member that is not an object is refused, as is any result the record's
    // decoder rejects.
    if (!encoded || (!part.isUndefined() && !part.isObject())) {
        return std::nullopt;
    }
    const QJsonObject base = QJsonDocument::fromJson(QByteArray::fromStdString(*encoded)).object();
    const QByteArray bytes =
        QJsonDocument(overlaid(base, part.toObject())).toJson(QJsonDocument::Compact);
    const auto decoded = Record::decoded(bytes.toStdString());
    return decoded ? std::optional(*decoded) : std::nullopt;
}

std::optional<PowerSnapshot> powerFrom(const QJsonValue& value) {
    // An absent "power" reads as a desktop. Otherwise an object with a boolean "charger" is
    // needed, and "battery" counts only when it is a number.
    if (value.isUndefined()) {
        return PowerSnapshot::desktop;
    }
    const QJsonObject power = value.toObject();
    if (!value.isObject() || !power.value("charger").isBool()) {
        return std::nullopt;
    }
    const QJsonValue battery = power.value("battery");
    return PowerSnapshot{power.value("charger").toBool(),
                         battery.isDouble() ? std::optional(battery.toInt()) : std::nullopt};
}

std::optional<ThermalLevel> thermalFrom(const QJsonValue& value) {
    static const std::map<QString, ThermalLevel> levels{{"nominal", ThermalLevel::nominal},
                                                        {"fair", ThermalLevel::fair},
                                                        {"serious", ThermalLevel::serious},
                                                        {"critical", ThermalLevel::critical}};
    // toString supplies the default for any non-string value, so both an absent member and a
    // number read as "nominal"; only an unrecognised string fails. The two lookups below work the
    // same way.
    const auto found = levels.find(value.toString("nominal"));
    return found != levels.end() ? std::optional(found->second) : std::nullopt;
}

std::optional<HelperStatus> helperFrom(const QJsonValue& value) {
    static const std::map<QString, HelperStatus> statuses{
        {"notInstalled", HelperStatus::notInstalled()},
        {"awaitingApproval", HelperStatus::awaitingApproval()},
        {"failed", HelperStatus::failed()},
        {"ready", HelperStatus::ready()},
        {"noBuiltInDisplay",
         HelperStatus::unsupported(ClosedLidUnsupportedReason::noBuiltInDisplay)},
        {"unsignedBuild", HelperStatus::unsupported(ClosedLidUnsupportedReason::unsignedBuild)},
        {"noServiceManager",
         HelperStatus::unsupported(ClosedLidUnsupportedReason::noServiceManager)}};
    const auto found = statuses.find(value.toString("notInstalled"));
    return found != statuses.end() ? std::optional(found->second) : std::nullopt;
}

std::optional<LoginItemRegistration::Status> loginFrom(const QJsonValue& value) {
    using Status = LoginItemRegistration::Status;
    static const std::map<QString, Status> statuses{{"notRegistered", Status::notRegistered},
                                                    {"enabled", Status::enabled},
                                                    {"requiresApproval", Status::requiresApproval}};
    const auto found = statuses.find(value.toString("enabled"));
    return found != statuses.end() ? std::optional(found->second) : std::nullopt;
}

// Agent and signal must be known raw values and session non-empty. cwd is kept only when it is a
// string. at is the clock's moment when the event is applied.
std::optional<AgentEvent> agentEventFrom(const QJsonValue& value, Date at) {
    const QJsonObject event = value.toObject();
    const auto agent = agentKindFromRawValue(event.value("agent").toString().toStdString());
    const auto signal = agentSignalFromRawValue(event.value("signal").toString().toStdString());
    const QString session = event.value("session").toString();
    if (!agent || !signal || session.isEmpty()) {
        return std::nullopt;
    }
    const QJsonValue cwd = event.value("cwd");
    return AgentEvent{*agent, session.toStdString(),
                      cwd.isString() ? std::optional(cwd.toString().toStdString()) : std::nullopt,
                      *signal, at};
}

} // namespace

// Everything the model is built on, released after it.
class SceneWorld {
public:
    // Stands still at the scene's moment; the scheduler moves it only while it plays what happened,
    // firing what falls due on the way.
    std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>();
    // Shared with the coordinator. advance moves the clock to a target and fires the deadlines
    // that fall due on the way.
    std::shared_ptr<test::FakeDeadlineScheduler> scheduler =
        std::make_shared<test::FakeDeadlineScheduler>();
    // The fakes are kept here so that apply can change the readings after the coordinator has
    // taken them.
    std::shared_ptr<test::FakePowerSourceMonitor> power;
    std::shared_ptr<test::FakeThermalMonitor> thermal;
    // The integration holds references to the logger and the clock. Members are destroyed in
    // reverse order, so the model, declared last, goes before them.
    NullLogger logger;
    // A path under the agents' folder. The string outlives the folder, but the files do not.
    std::string home;
    std::shared_ptr<SessionCoordinator> coordinator;
    std::unique_ptr<AppModel> model;

    // Plays one thing that happened, with the clock at its moment.
    std::expected<void, QString> apply(const QJsonObject& event);
    std::expected<void, QString> prepareAgents(const QJsonObject& agents,
                                               AgentIntegration& integration);
};

// The first key matched in this order wins: an event that holds both "start" and "power" only
// starts.
std::expected<void, QString> SceneWorld::apply(const QJsonObject& event) {
    const Date now = clock->now();
    if (event.contains("start")) {
        model->start();
    } else if (event.contains("stop")) {
        model->stop();
    } else if (event.contains("extend")) {
        model->extend();
    } else if (event.contains("keepAwake")) {
        model->keepAwakeAfterAgents();
    } else if (event.contains("skipForcedAction")) {
        model->skipForcedActionThisSession();
    } else if (event.contains("closedLid")) {
        // "closedLid" goes through the model's setter, while "lidClosed" below is passed straight
        // to the coordinator's updateLid.
        model->setClosedLid(event.value("closedLid").toBool());
    } else if (event.contains("keepsDisplayAwake")) {
        model->setKeepsDisplayAwake(event.value("keepsDisplayAwake").toBool());
    } else if (event.contains("lidClosed")) {
        coordinator->updateLid(event.value("lidClosed").toBool());
    } else if (event.contains("helper")) {
        const auto helper = helperFrom(event.value("helper"));
        if (!helper) {
            return std::unexpected(QStringLiteral("an unknown helper status"));
        }
        // An absent "lidSleepDisabled" counts as false.
        coordinator->updateHelper(*helper, event.value("lidSleepDisabled").toBool());
    } else if (event.contains("power")) {
        const auto reading = powerFrom(event.value("power"));
        if (!reading) {
            return std::unexpected(QStringLiteral("a power reading without \"charger\""));
        }
        power->change(*reading);
    } else if (event.contains("thermal")) {
        const auto level = thermalFrom(event.value("thermal"));
        if (!level) {
            return std::unexpected(QStringLiteral("an unknown thermal level"));
        }
        thermal->change(*level);
    } else if (event.contains("agent")) {
        const auto report = agentEventFrom(event.value("agent"), now);
        if (!report) {
            return std::unexpected(
                QStringLiteral("an agent report without agent, session or signal"));
        }
        model->agents().record(*report);
    } else {
        return std::unexpected(QStringLiteral("an event that does nothing"));
    }
    return {};
}

std::expected<void, QString> SceneWorld::prepareAgents(const QJsonObject& agents,
                                                       AgentIntegration& integration) {
    // Each entry is an agent's raw name mapped to its state. A non-string state reads as empty and
    // fails as unknown.
    for (auto entry = agents.begin(); entry != agents.end(); ++entry) {
        const auto agent = agentKindFromRawValue(entry.key().toStdString());
        if (!agent) {
            return std::unexpected("an unknown agent " + entry.key());
        }
        const fs::path file = integration.settingsFile(*agent);
        // An agent's folder named by the environment would be the user's own.
        if (!file.string().starts_with(home + "/")) {
            return std::unexpected(QStringLiteral("an agent's settings outside the scene's home"));
        }
        std::error_code error;
        // Creating the folder is all that "installed" does; the other states also write the file.
        fs::create_directories(file.parent_path(), error);
        const QString state = entry->toString();
        if (state == "connected") {
            if (!integration.connect(*agent)) {
                return std::unexpected("the agent " + entry.key() + " could not be connected");
            }
        } else if (state == "unreadable") {
            // Writes JSON that stops mid-object, so the settings cannot be parsed. The temporary
            // stream closes at the end of the statement.
            std::ofstream(file) << "{ \"hooks\": ";
        } else if (state != "installed") {
            return std::unexpected("an unknown state of the agent " + entry.key());
        }
    }
    // Runs only after every agent's file is in place, so the integration reads them all at once.
    integration.refresh();
    return {};
}

// Private: a SceneModel comes only from make, so world_ and its model are always set.
SceneModel::SceneModel(std::unique_ptr<SceneWorld> world) : world_(std::move(world)) {}

SceneModel::~SceneModel() = default;

AppModel& SceneModel::model() const {
    return *world_->model;
}

std::string SceneModel::home() const {
    return world_->home;
}

std::expected<std::unique_ptr<SceneModel>, QString>
SceneModel::make(const QJsonObject& description, const QString& clock,
                 const std::function<void(SceneModel&)>& act) {
    const auto shown = dateFrom(clock);
    if (!shown) {
        return std::unexpected(QStringLiteral("a model scene needs a \"clock\""));
    }
    struct TimedEvent {
        Date at;
        QJsonObject event;
    };
    std::vector<TimedEvent> events;
    for (const QJsonValue& value : description.value("events").toArray()) {
        const auto at = dateFrom(value.toObject().value("at").toString());
        // An event at exactly the clock's moment is allowed; a missing "at" fails to parse and is
        // refused here.
        if (!at || *at > *shown) {
            return std::unexpected(QStringLiteral("an event without \"at\" or after the clock"));
        }
        events.push_back({*at, value.toObject()});
    }
    // Stable, so events at the same moment (a "start" and an "agent" report, say) play in the
    // order they are listed.
    std::ranges::stable_sort(events, {}, &TimedEvent::at);

    // Absent members take defaults: the stored records, desktop power, nominal thermal,
    // notInstalled helper and an enabled login item.
    const auto preferences =
        recordFrom(SessionPreferences::defaults(), description.value("preferences"));
    const auto settings = recordFrom(SessionSettings::defaults(), description.value("settings"));
    const auto power = powerFrom(description.value("power"));
    const auto thermal = thermalFrom(description.value("thermal"));
    const auto helper = helperFrom(description.value("helper"));
    const auto login = loginFrom(description.value("loginItem"));
    if (!preferences || !settings || !power || !thermal || !helper || !login) {
        return std::unexpected(
            QStringLiteral("unusable preferences, settings, power, thermal, helper or loginItem"));
    }

    auto world = std::make_unique<SceneWorld>();
    // Starts at the first event, or at the scene's moment when there are none, so the coordinator
    // is created at the earliest time the scene plays.
    world->clock->set(events.empty() ? *shown : events.front().at);
    world->power = std::make_shared<test::FakePowerSourceMonitor>(*power);
    world->thermal = std::make_shared<test::FakeThermalMonitor>(*thermal);

    // The preferences live in memory: a scene leaves nothing behind.
    auto defaults = std::make_shared<test::MemoryDefaults>();
    // Saved before the coordinator is created, because it loads its settings from this store.
    PreferencesStore store(defaults);
    store.save(*preferences);
    store.saveSettings(*settings);
    // An absent "playsHeatAlarm" counts as true; an absent "showsRemainingTimeInMenuBar" counts as
    // false.
    store.savePlaysHeatAlarm(description.value("playsHeatAlarm").toBool(true));
    store.saveShowsRemainingTimeInMenuBar(
        description.value("showsRemainingTimeInMenuBar").toBool());

    // The coordinator starts as the application's does, before the helper's status is known.
    world->coordinator =
        SessionCoordinator::create(store.loadSettings(), Calendar::utc(),
                                   {world->clock, world->scheduler, world->power, world->thermal},
                                   HelperStatus::notInstalled());

    // May block until another renderer releases the lock. Destroyed when make returns, on error
    // paths too, which empties the folder.
    AgentFilesFolder folder;
    world->home = (folder.root() / "home").string();
    const fs::path bundledTool = folder.root() / "bundle" / "tarnel-agent";
    std::error_code error;
    fs::create_directories(bundledTool.parent_path(), error);
    // A script that exits with status 0, placed at the path the integration is given for the
    // bundled tool.
    std::ofstream(bundledTool) << "#!/bin/sh\nexit 0\n";
    // owner_all replaces the permissions with read, write and execute for the owner only.
    fs::permissions(bundledTool, fs::perms::owner_all, error);
    auto integration = std::make_shared<AgentIntegration>(
        world->home, fs::path(world->home) / ".local/share/Tarnel", "tarnel-agent", bundledTool,
        *world->clock, world->logger);
    // Comes before the agents' files are written; the refresh in prepareAgents then reads them.
    integration->prepare();
    if (auto prepared = world->prepareAgents(description.value("agents").toObject(), *integration);
        !prepared) {
        return std::unexpected(prepared.error());
    }

    auto loginItem =
        std::make_shared<LoginItem>(std::make_unique<test::FakeLoginRegistration>(*login));
    // Reads the status once from the registration built with the described value.
    loginItem->refresh();
    // The update switches as the updater keeps them; "checked" shows the answer to a check.
    const QJsonObject updates = description.value("updates").toObject();
    // Written into the same in-memory defaults that the NoFeedUpdater is built over.
    defaults->setValue(Updater::kAutomaticallyChecksKey,
                       updates.value("checksAutomatically").toBool());
    defaults->setValue(Updater::kAutomaticallyDownloadsKey,
                       updates.value("installsAutomatically").toBool());

    world->model = std::make_unique<AppModel>(
        world->coordinator, std::make_shared<AgentTracker>(), std::move(integration),
        std::move(loginItem),
        std::make_shared<AppUpdates>(std::make_unique<NoFeedUpdater>(defaults)), world->clock,
        // The forced end action's countdown never ends in a picture.
        std::move(store), std::make_shared<test::FakeContinuousTimer>());
    AppModel& model = *world->model;
    // Only possible once the model exists, since the check goes through its updates.
    if (updates.value("checked").toBool()) {
        model.updates().checkNow();
    }
    // The helper's status comes from the description; the buttons that would set it up do nothing.
    model.setClosedLidController(
        std::make_shared<test::FakeClosedLid>([&coordinator = *world->coordinator] {
            // Asks the coordinator's current helper status on each call, so a later "helper" event
            // changes the answer.
            return coordinator.conditions().helper.isReady();
        }));
    // Replaces notInstalled with the described status only after the model and its closed-lid
    // controller exist.
    world->coordinator->updateHelper(*helper, description.value("lidSleepDisabled").toBool());
    // When the agents are done the end action's countdown begins, as the application's session
    // event handler begins it.
    world->coordinator->setOnEvent([&model](const SessionEvent& event) {
        const auto* ended = event.as<SessionEvent::Ended>();
        // Reacts only to sessions that ended because their agents finished. model is a reference
        // into the world, which outlives the handler's coordinator.
        if (ended && ended->end.reason.kind() == EndReason::Kind::agentsFinished) {
            // With the session's skip set, the action is letSleep; otherwise it is the settings'
            // end action, timed from the coordinator's now.
            model.forcedEndAction().schedule(model.skipsForcedActionThisSession()
                                                 ? AgentEndAction::letSleep
                                                 : model.coordinator().settings().agents.endAction,
                                             model.coordinator().now());
        }
    });

    for (const TimedEvent& timed : events) {
        // Moving the clock to the event first fires whatever fell due before it. The first event
        // that cannot be applied abandons the whole world.
        world->scheduler->advance(*world->clock, timed.at);
        if (auto applied = world->apply(timed.event); !applied) {
            return std::unexpected(applied.error());
        }
    }
    // Brings due deadlines between the last event and the scene's moment into the picture.
    world->scheduler->advance(*world->clock, *shown);
    // Built with new because the constructor is private to make_unique.
    std::unique_ptr<SceneModel> made(new SceneModel(std::move(world)));
    if (act) {
        // Runs while the folder and its files still exist.
        act(*made);
    }
    // Returning destroys the folder and empties it; the model keeps only the home's path.
    return made;
}

} // namespace tarnel

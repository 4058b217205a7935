#include "Settings/SettingsPagesAdapter.h"

#include "General/Login/LoginItem.h"
#include "General/Shortcut/GlobalShortcut.h"
#include "General/Updates/AppUpdates.h"
#include "Model/AppModel.h"
#include "Model/SettingsTab.h"
#include "Panel/Views/ClosedLidCard.h"
#include "Texts/Common.h"
#include "Texts/Settings.h"
#include "Settings/BuildVersion.h"
#include "Settings/SettingsPages.h"
#include "System/ClosedLid/ClosedLidControlling.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSet>
#include <QVariantList>
#include <algorithm>
#include <functional>

namespace tarnel {

namespace {

SettingsStepperValue stepperValue(const std::string& value, const std::string& spoken,
                                  bool canDecrement, bool canIncrement) {
    return {.value = qtText(value),
            .spokenValue = qtText(spoken),
            .canDecrement = canDecrement,
            .canIncrement = canIncrement};
}

template <typename Value>
SettingsStepperValue stepperValue(const StepperState<Value>& state) {
    return stepperValue(state.value, state.spokenValue, state.canDecrement(), state.canIncrement());
}

std::optional<AgentKind> agentNamed(const QString& rawName) {
    return agentKindFromRawValue(rawName.toStdString());
}

void writeSettings(AppModel& model, const std::function<void(SessionSettings&)>& change) {
    SessionSettings settings = model.coordinator().settings();
    change(settings);
    model.updateSettings(settings);
}

} // namespace

SettingsPagesAdapter::SettingsPagesAdapter(AppModel& model, GlobalShortcut* shortcut,
                                           const Format& format, std::string home,
                                           std::string appName, QObject* parent)
    : ViewAdapter(parent), model_(model), shortcut_(shortcut), format_(format),
      home_(std::move(home)), appName_(std::move(appName)) {
    refresh();
}

QVariantList SettingsPagesAdapter::tabs() const {
    return pages_.tabs;
}
GeneralPageValue SettingsPagesAdapter::general() const {
    return pages_.general;
}
PowerPageValue SettingsPagesAdapter::power() const {
    return pages_.power;
}
ClosedLidPageValue SettingsPagesAdapter::closedLid() const {
    return pages_.closedLid;
}
AgentPageValue SettingsPagesAdapter::agent() const {
    return pages_.agent;
}
AboutPageValue SettingsPagesAdapter::about() const {
    return pages_.about;
}

QString SettingsPagesAdapter::connecting() const {
    return connecting_;
}

QString SettingsPagesAdapter::failureMessage() const {
    return failure_ ? qtText(*failure_) : QString{};
}

bool SettingsPagesAdapter::update() {
    QVariantList tabs;
    for (const SettingsTab tab : allSettingsTabs) {
        tabs.append(QVariant::fromValue(
            SettingsTabValue{.title = qtText(settings_window::title(tab)),
                             .systemImage = qtText(settings_window::systemImage(tab))}));
    }
    return keep(pages_, Pages{.tabs = tabs,
                              .general = computeGeneral(),
                              .power = computePower(),
                              .closedLid = computeClosedLid(),
                              .agent = computeAgent(),
                              .about = computeAbout()});
}

GeneralPageValue SettingsPagesAdapter::computeGeneral() {
    const LoginItem& login = model_.loginItem();
    return {.launchAtLogin = login.isEnabled(),
            .requiresApproval = login.requiresApproval(),
            .approvalNotice = qtText(texts::kLoginApprovalNotice),
            .approvalButton = qtText(texts::kAskAgain),
            .approvalSymbol = qtText(general_page::kApprovalSymbol),
            .showsRemainingTime = model_.showsRemainingTimeInMenuBar(),
            .keepsDisplayAwake = model_.keepsDisplayAwake(),
            .playsHeatAlarm = model_.playsHeatAlarm(),
            .canRecordShortcut = shortcut_ != nullptr && shortcut_->canRecord(),
            .shortcutText = shortcut_ ? qtText(shortcut_->displayText()) : QString{},
            .shortcutFooter = qtText(texts::kShortcutFooter)};
}

PowerPageValue SettingsPagesAdapter::computePower() {
    const EnergyPolicy& energy = model_.coordinator().settings().energy;
    PowerPageValue page;
    page.requiresCharger = energy.requiresACPower;
    page.stopsOnLowBattery = energy.stopsOnLowBattery;
    page.limitsBatteryTime = energy.batteryTimeLimit.has_value();
    page.chargerFooter = qtText(texts::kChargerFooter);
    page.batteryFooter = qtText(texts::kBatteryFooter);
    if (energy.stopsOnLowBattery) {
        page.hasThreshold = true;
        page.threshold = stepperValue(power_page::threshold(energy.lowBatteryThreshold));
    }
    if (energy.batteryTimeLimit) {
        page.hasTimeLimit = true;
        page.timeLimit =
            stepperValue(power_page::batteryTimeLimit(*energy.batteryTimeLimit, format_));
    }
    return page;
}

ClosedLidPageValue SettingsPagesAdapter::computeClosedLid() {
    const ClosedLidStatus status = model_.closedLidStatus();
    const auto action = closed_lid_page::action(status);
    QVariantList checklist;
    if (closed_lid_page::showsChecklist(status)) {
        for (const ChecklistCell& cell :
             checklistCells(model_.coordinator().closedLidChecklist())) {
            checklist.append(QVariant::fromValue(checklistCellValue(cell)));
        }
    }
    return {.status = qtText(closed_lid_page::statusLabel(status)),
            .actionTitle = qtText(closed_lid_page::actionTitle(action)),
            .actionIsPrimary = closed_lid_page::actionIsPrimary(action),
            .showsChecklist = closed_lid_page::showsChecklist(status),
            .checklist = checklist,
            .componentFooter = qtText(texts::componentFooter(appName_)),
            .onBatteryFooter = qtText(texts::kOnBatteryFooter),
            .continuesOnBattery = model_.coordinator().settings().closedLid.continuesOnBattery,
            .continuousLimit = qtText(format_.duration(ClosedLidPolicy::maximumContinuousDuration)),
            .always = qtText(texts::kAlways)};
}

namespace {

AgentButton::Value agentButton(agent_page::ConnectionButton button) {
    switch (button) {
    case agent_page::ConnectionButton::none:
        return AgentButton::None;
    case agent_page::ConnectionButton::connect:
        return AgentButton::Connect;
    case agent_page::ConnectionButton::disconnect:
        return AgentButton::Disconnect;
    }
    return AgentButton::None;
}

} // namespace

AgentPageValue SettingsPagesAdapter::computeAgent() {
    const SessionSettings& settings = model_.coordinator().settings();
    const auto& connections = model_.agentIntegration().connections();
    AgentPageValue page;
    for (const AgentKind kind : allAgentKinds) {
        const auto found = connections.find(kind);
        const auto row = agent_page::row(found == connections.end() ? std::nullopt
                                                                    : std::optional{found->second});
        page.rows.append(QVariant::fromValue(
            SettingsAgentRowValue{.agent = qtText(rawValue(kind)),
                                  .name = qtText(displayName(kind)),
                                  .status = qtText(row.status),
                                  .button = agentButton(row.button),
                                  .buttonTitle = qtText(agent_page::buttonTitle(row.button))}));
    }
    for (std::size_t i = 0; i < allAgentEndActions.size(); ++i) {
        page.endActions.append(qtText(texts::title(allAgentEndActions[i])));
        if (allAgentEndActions[i] == settings.agents.endAction) {
            page.selectedEndAction = static_cast<int>(i);
        }
    }
    page.agentsFooter = qtText(texts::agentsFooter(appName_));
    page.endActionFooter = qtText(texts::explanation(settings.agents.endAction));
    page.graceDelay =
        stepperValue(agent_page::graceDelay(Seconds{settings.agents.graceDelay}, format_));
    page.waitingCountsAsDone = settings.agents.waitingCountsAsFinished;
    page.safetyCap = stepperValue(agent_page::safetyCap(settings.agentSafetyCap, format_));
    page.timingFooter = qtText(texts::kTimingFooter);
    page.failureTitle = qtText(texts::kFailureAlertTitle);
    if (const auto kind = agentNamed(connecting_)) {
        const auto path = model_.agentIntegration().settingsFile(*kind).string();
        page.hasSheet = true;
        page.sheet = {.title = qtText(texts::connectSheetTitle(displayName(*kind))),
                      .explanation = qtText(
                          texts::connectSheetExplanation(agent_page::abbreviatedPath(path, home_))),
                      .preview = qtText(model_.agentIntegration().preview(*kind)),
                      .approvalLine = *kind == AgentKind::codex ? qtText(texts::kCodexApprovalLine)
                                                                : QString{}};
    }
    return page;
}

AboutPageValue SettingsPagesAdapter::computeAbout() {
    const AppUpdates& updates = model_.updates();
    std::optional<std::string> lastChecked;
    if (updates.lastCheck()) {
        lastChecked = texts::relativeDate(*updates.lastCheck(), model_.now());
    }
    const auto footer = about_page::updatesFooter(
        updates.automaticallyChecks(), updates.automaticallyInstalls(),
        lastChecked ? std::optional<std::string_view>{*lastChecked} : std::nullopt);
    return {.appName = qtText(appName_),
            .versionLine = qtText(
                texts::versionLine(build_version::shortVersion(), build_version::buildVersion())),
            .checksAutomatically = updates.automaticallyChecks(),
            .installsAutomatically = updates.automaticallyInstalls(),
            .installSwitchEnabled = about_page::installSwitchEnabled(updates.automaticallyChecks()),
            .updatesFooter = footer ? qtText(*footer) : QString{},
            .checkAnswer = qtText(about_page::checkAnswer(updates.userCheck(), appName_))};
}

void SettingsPagesAdapter::setLaunchAtLogin(bool on) {
    model_.loginItem().setEnabled(on);
    refresh();
}
void SettingsPagesAdapter::askLoginApprovalAgain() {
    model_.loginItem().setEnabled(true);
    refresh();
}
void SettingsPagesAdapter::setShowsRemainingTime(bool on) {
    model_.setShowsRemainingTimeInMenuBar(on);
}
void SettingsPagesAdapter::setKeepsDisplayAwake(bool on) {
    model_.setKeepsDisplayAwake(on);
}
void SettingsPagesAdapter::setPlaysHeatAlarm(bool on) {
    model_.setPlaysHeatAlarm(on);
}

void SettingsPagesAdapter::beginShortcutRecording() {
    if (shortcut_ != nullptr) {
        shortcut_->beginRecording();
    }
}
bool SettingsPagesAdapter::recordShortcutKey(quint32 nativeScanCode, int modifiers) {
    if (shortcut_ == nullptr) {
        return false;
    }
    const Qt::KeyboardModifiers held(modifiers);
    const std::uint32_t state = settings_window::xModifierState({
        .shift = held.testFlag(Qt::ShiftModifier),
        .control = held.testFlag(Qt::ControlModifier),
        .alt = held.testFlag(Qt::AltModifier),
        .super = held.testFlag(Qt::MetaModifier),
    });
    const RecorderOutcome outcome = shortcut_->recordKey(nativeScanCode, state);
    refresh();
    return settings_window::keepsRecording(outcome);
}
void SettingsPagesAdapter::endShortcutRecording() {
    if (shortcut_ != nullptr) {
        shortcut_->endRecording();
    }
}
void SettingsPagesAdapter::clearShortcut() {
    if (shortcut_ != nullptr) {
        shortcut_->clear();
        refresh();
    }
}

void SettingsPagesAdapter::setRequiresCharger(bool on) {
    writeSettings(model_, [on](SessionSettings& s) { s.energy.requiresACPower = on; });
}
void SettingsPagesAdapter::setStopsOnLowBattery(bool on) {
    writeSettings(model_, [on](SessionSettings& s) { s.energy.stopsOnLowBattery = on; });
}
void SettingsPagesAdapter::stepThreshold(bool up) {
    const auto state =
        power_page::threshold(model_.coordinator().settings().energy.lowBatteryThreshold);
    const auto next = up ? state.incremented : state.decremented;
    if (next) {
        writeSettings(model_, [&](SessionSettings& s) { s.energy.lowBatteryThreshold = *next; });
    }
}
void SettingsPagesAdapter::setLimitsBatteryTime(bool on) {
    writeSettings(model_, [on](SessionSettings& s) {
        s.energy.batteryTimeLimit =
            on ? std::optional{power_page::kTimeLimitWhenSwitchedOn} : std::nullopt;
    });
}
void SettingsPagesAdapter::stepBatteryTimeLimit(bool up) {
    const auto limit = model_.coordinator().settings().energy.batteryTimeLimit;
    if (!limit) {
        return;
    }
    const auto state = power_page::batteryTimeLimit(*limit, format_);
    const auto next = up ? state.incremented : state.decremented;
    if (next) {
        writeSettings(model_, [&](SessionSettings& s) { s.energy.batteryTimeLimit = *next; });
    }
}

void SettingsPagesAdapter::runClosedLidAction() {
    ClosedLidControlling* controller = model_.closedLidController();
    if (controller == nullptr) {
        return;
    }
    switch (closed_lid_page::action(model_.closedLidStatus())) {
    case closed_lid_page::Action::setUp:
        controller->install();
        break;
    case closed_lid_page::Action::openSystemSettings:
        controller->openLoginItemsSettings();
        break;
    case closed_lid_page::Action::tryAgain:
        controller->retry();
        break;
    case closed_lid_page::Action::none:
        break;
    }
}
void SettingsPagesAdapter::setContinuesOnBattery(bool on) {
    writeSettings(model_, [on](SessionSettings& s) { s.closedLid.continuesOnBattery = on; });
}

void SettingsPagesAdapter::openConnectSheet(const QString& agent) {
    if (!agentNamed(agent)) {
        return;
    }
    connecting_ = agent;
    emit sheetChanged();
    refresh();
}

void SettingsPagesAdapter::copyPreview(const QString& text, const QVariantList& addedBreaks,
                                       int start, int end) const {
    start = std::clamp(start, 0, static_cast<int>(text.size()));
    end = std::clamp(end, start, static_cast<int>(text.size()));
    if (start == end) {
        return;
    }
    QSet<int> added;
    for (const QVariant& position : addedBreaks) {
        added.insert(position.toInt());
    }
    QString original;
    original.reserve(end - start);
    for (int at = start; at < end; ++at) {
        if (!added.contains(at)) {
            original += text[at];
        }
    }
    QGuiApplication::clipboard()->setText(original);
}

void SettingsPagesAdapter::cancelConnectSheet() {
    finishChange(std::nullopt);
}

void SettingsPagesAdapter::confirmConnect() {
    const auto kind = agentNamed(connecting_);
    if (!kind) {
        return;
    }
    AgentIntegration& integration = model_.agentIntegration();
    const auto result = integration.connect(*kind);
    finishChange(result ? std::nullopt : std::optional{integration.userMessage(result.error())});
}

void SettingsPagesAdapter::disconnect(const QString& agent) {
    const auto kind = agentNamed(agent);
    if (!kind) {
        return;
    }
    AgentIntegration& integration = model_.agentIntegration();
    const auto result = integration.disconnect(*kind);
    if (!result) {
        failure_ = integration.userMessage(result.error());
        emit sheetChanged();
    }
    refresh();
}

void SettingsPagesAdapter::finishChange(std::optional<std::string> failure) {
    connecting_.clear();
    failure_ = std::move(failure);
    emit sheetChanged();
    refresh();
}

void SettingsPagesAdapter::dismissFailure() {
    failure_.reset();
    emit sheetChanged();
}

void SettingsPagesAdapter::selectEndAction(int index) {
    if (index < 0 || index >= static_cast<int>(allAgentEndActions.size())) {
        return;
    }
    const AgentEndAction action = allAgentEndActions[static_cast<std::size_t>(index)];
    writeSettings(model_, [action](SessionSettings& s) { s.agents.endAction = action; });
}
void SettingsPagesAdapter::stepGraceDelay(bool up) {
    const auto state =
        agent_page::graceDelay(Seconds{model_.coordinator().settings().agents.graceDelay}, format_);
    const auto next = up ? state.incremented : state.decremented;
    if (next) {
        writeSettings(model_, [&](SessionSettings& s) { s.agents.graceDelay = next->count(); });
    }
}
void SettingsPagesAdapter::setWaitingCountsAsDone(bool on) {
    writeSettings(model_, [on](SessionSettings& s) { s.agents.waitingCountsAsFinished = on; });
}
void SettingsPagesAdapter::stepSafetyCap(bool up) {
    const auto state =
        agent_page::safetyCap(model_.coordinator().settings().agentSafetyCap, format_);
    const auto next = up ? state.incremented : state.decremented;
    if (next) {
        writeSettings(model_, [&](SessionSettings& s) { s.agentSafetyCap = *next; });
    }
}

void SettingsPagesAdapter::setChecksAutomatically(bool on) {
    model_.updates().setAutomaticallyChecks(on);
}
void SettingsPagesAdapter::setInstallsAutomatically(bool on) {
    model_.updates().setAutomaticallyInstalls(on);
}
void SettingsPagesAdapter::checkForUpdates() {
    model_.updates().checkNow();
}

SettingsTabs::Tab qmlTab(SettingsTab tab) {
    switch (tab) {
    case SettingsTab::general:
        return SettingsTabs::General;
    case SettingsTab::power:
        return SettingsTabs::Power;
    case SettingsTab::closedLid:
        return SettingsTabs::ClosedLid;
    case SettingsTab::agent:
        return SettingsTabs::Agent;
    case SettingsTab::about:
        return SettingsTabs::About;
    }
    return SettingsTabs::General;
}

std::optional<SettingsTab> modelTab(SettingsTabs::Tab tab) {
    switch (tab) {
    case SettingsTabs::General:
        return SettingsTab::general;
    case SettingsTabs::Power:
        return SettingsTab::power;
    case SettingsTabs::ClosedLid:
        return SettingsTab::closedLid;
    case SettingsTabs::Agent:
        return SettingsTab::agent;
    case SettingsTabs::About:
        return SettingsTab::about;
    }
    return std::nullopt;
}

void SettingsPagesAdapter::chooseTab(SettingsTabs::Tab tab) {
    const std::optional<SettingsTab> chosen = modelTab(tab);
    if (!chosen) {
        return;
    }
    if (settings_window::writesTab(model_.settingsTab(), chosen)) {
        model_.setSettingsTab(*chosen);
    }
    pageShown(tab);
}

void SettingsPagesAdapter::pageShown(SettingsTabs::Tab tab) {
    const std::optional<SettingsTab> shown = modelTab(tab);
    if (shown == SettingsTab::general) {
        model_.loginItem().refresh();
    } else if (shown == SettingsTab::closedLid && model_.closedLidController() != nullptr) {
        model_.closedLidController()->refreshStatus();
    }
    refresh();
}

} // namespace tarnel

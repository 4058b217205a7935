// Real agent settings files in a temporary home, connected and disconnected through the Agent page
// of the shown window: the sheet names the exact lines and the file, a connect adds them and a
// disconnect gives the user's bytes back, and a failed connect says why and leaves the file as it
// was, with the row showing the file's real state.
#include "SettingsWindowTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <algorithm>
#include <vector>

namespace tarnel::test {
namespace {

struct AgentCase {
    std::string name;
    AgentKind kind;
    // The agent's settings file below the home folder, as the sheet names it.
    std::string shownPath;
    std::string original;
};

const AgentCase kClaude{
    "claude", AgentKind::claudeCode, "~/.claude/settings.json",
    "{\n  \"theme\": \"dark\",\n  \"model\": \"opus\",\n  \"cleanupPeriodDays\": "
    "30.0\n}\n"};
const AgentCase kCodex{
    "codex", AgentKind::codex, "~/.codex/hooks.json",
    "{\n  \"hooks\": {\n    \"Stop\": [\n      {\n        \"hooks\": [\n          "
    "{ \"type\": \"command\", \"command\": \"notify-send done\" }\n        ]\n      "
    "}\n    ]\n  }\n}\n"};

QString rawName(const AgentCase& c) {
    return QString::fromStdString(std::string(rawValue(c.kind)));
}

class AgentFileTest : public SettingsWindowTest {
protected:
    fs::path agentFile(const AgentCase& c) const {
        return home() / c.shownPath.substr(2); // past "~/"
    }
    QString status(const AgentCase& c) const {
        return textOf(shownItem("agentStatus_" + rawName(c)));
    }
    // Opens the Agent tab with the agent's file holding `text`.
    void openWith(const AgentCase& c, std::string_view text) {
        writeFileContents(agentFile(c), text);
        open(SettingsTab::agent);
    }
    // What Control-C copies of the whole preview.
    QString copiedPreview() {
        QQuickItem* preview = shownItem("connectPreview");
        if (preview == nullptr) {
            return {};
        }
        QGuiApplication::clipboard()->clear();
        preview->forceActiveFocus();
        QMetaObject::invokeMethod(preview, "selectAll");
        QTest::keyClick(controller->window(), Qt::Key_C, Qt::ControlModifier);
        return QGuiApplication::clipboard()->text();
    }
};

class AgentConnectTest : public AgentFileTest, public ::testing::WithParamInterface<AgentCase> {};

TEST_P(AgentConnectTest, theSheetShowsTheLinesAndConnectAddsThemThenDisconnectGivesTheFileBack) {
    const AgentCase& c = GetParam();
    openWith(c, c.original);
    EXPECT_EQ(status(c), "Not connected");

    clickNamed("agentButton_" + rawName(c));
    waitForView([&] { return isShown(item("connectSheet")); });
    EXPECT_EQ(textOf(shownItem("connectExplanation")).toStdString(),
              "These lines will be added to " + c.shownPath +
                  ". A backup is made first, and nothing already there is changed.");
    const std::string preview = model->agentIntegration().preview(c.kind);
    EXPECT_EQ(copiedPreview().toStdString(), preview);
    EXPECT_NE(preview.find(model->agentIntegration().commandURL().string()), std::string::npos);
    EXPECT_EQ(isShown(item("codexApprovalLine")), c.kind == AgentKind::codex);
    EXPECT_EQ(fileContents(agentFile(c)), c.original) << "nothing is written before confirming";

    clickNamed("confirmConnectButton");
    waitForView([&] { return !isShown(item("connectSheet")); });
    const std::string connected = fileContents(agentFile(c));
    EXPECT_NE(connected.find(model->agentIntegration().commandURL().string()), std::string::npos);
    EXPECT_EQ(connected.substr(0, 16), c.original.substr(0, 16)) << "the user's keys come first";
    waitForView([&] { return status(c) == "Connected"; });
    EXPECT_FALSE(isShown(item("failureAlert")));
    EXPECT_EQ(textOf(shownItem("agentButton_" + rawName(c))), "Disconnect");

    clickNamed("agentButton_" + rawName(c));
    waitForView([&] { return status(c) == "Not connected"; });
    EXPECT_EQ(fileContents(agentFile(c)), c.original);
}

QRectF characterRectangle(QQuickItem* text, int position) {
    QRectF rectangle;
    QMetaObject::invokeMethod(text, "positionToRectangle", Q_RETURN_ARG(QRectF, rectangle),
                              Q_ARG(int, position));
    return rectangle;
}

TEST_P(AgentConnectTest, thePreviewBreaksLinesOnlyAtSpacesAndPathSeparatorsAndCopiesTheOriginal) {
    const AgentCase& c = GetParam();
    openWith(c, c.original);
    clickNamed("agentButton_" + rawName(c));
    waitForView([&] { return isShown(item("connectSheet")); });
    QQuickItem* sheet = shownItem("connectSheet");
    QQuickItem* preview = shownItem("connectPreview");
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(preview, nullptr);
    const QString original = QString::fromStdString(model->agentIntegration().preview(c.kind));
    ASSERT_TRUE(original.contains("tarnel-agent"));

    // At its own width and at narrower ones, so that the lines' ends fall on every letter of the
    // long lines in turn.
    const qreal ownWidth = sheet->width();
    const qreal margins = ownWidth - preview->width();
    bool breaksSomeLine = false;
    for (qreal narrower = 0; narrower <= 80; narrower += 5) {
        sheet->setWidth(ownWidth - narrower);
        waitForView([&] { return preview->width() == ownWidth - narrower - margins; });
        const QString shown = textOf(preview);
        SCOPED_TRACE("sheet width " + std::to_string(sheet->width()));

        // What is shown is the original with line breaks added, and nothing else changed.
        std::vector<bool> isAdded(static_cast<std::size_t>(shown.size()), false);
        qsizetype matched = 0;
        for (qsizetype at = 0; at < shown.size(); ++at) {
            if (matched < original.size() && shown[at] == original[matched]) {
                ++matched;
                continue;
            }
            ASSERT_EQ(shown[at], u'\n') << "at " << at;
            isAdded[static_cast<std::size_t>(at)] = true;
        }
        ASSERT_EQ(matched, original.size());

        // Where a shown line ends and the original's does not, it ends at a space or a "/": no
        // word, "tarnel-agent" above all, is split. Nothing lies beyond the box's right edge.
        const qreal boxWidth = preview->width();
        qreal lineTop = characterRectangle(preview, 0).y();
        qsizetype lineStart = 0;
        for (int at = 1; at <= shown.size(); ++at) {
            const QRectF rectangle = characterRectangle(preview, at);
            EXPECT_LE(rectangle.x(), boxWidth + 1) << "at " << at;
            if (rectangle.y() <= lineTop) {
                continue;
            }
            lineTop = rectangle.y();
            const auto before = static_cast<std::size_t>(at - 1);
            const QString line = shown.mid(lineStart, at - lineStart);
            lineStart = at;
            if (shown[at - 1] == u'\n' && !isAdded[before]) {
                continue;
            }
            breaksSomeLine = true;
            const QChar last = isAdded[before] ? shown[at - 2] : shown[at - 1];
            const auto separates = [](QChar c) {
                return c == u' ' || c == u'/';
            };
            EXPECT_TRUE(separates(last) || separates(shown[at]))
                << "the line \"" << line.toStdString() << "\" is followed by \""
                << shown.mid(at, 12).toStdString() << "\"";
        }
    }
    EXPECT_TRUE(breaksSomeLine) << "the preview's long lines are broken";
    sheet->setWidth(ownWidth);
    waitForView([&] { return preview->width() == ownWidth - margins; });

    // What the keyboard copies is the original.
    EXPECT_EQ(copiedPreview(), original);
}

TEST_P(AgentConnectTest, cancelWritesNothing) {
    const AgentCase& c = GetParam();
    openWith(c, c.original);
    clickNamed("agentButton_" + rawName(c));
    waitForView([&] { return isShown(item("connectSheet")); });
    clickNamed("cancelConnectButton");
    waitForView([&] { return !isShown(item("connectSheet")); });
    EXPECT_FALSE(isShown(item("failureAlert")));
    EXPECT_EQ(fileContents(agentFile(c)), c.original);
    EXPECT_EQ(status(c), "Not connected");
}

INSTANTIATE_TEST_SUITE_P(BothAgents, AgentConnectTest, ::testing::Values(kClaude, kCodex),
                         [](const ::testing::TestParamInfo<AgentCase>& info) {
                             return info.param.name;
                         });

// A connect that cannot be made, whoever runs the test.
struct FailureCase {
    std::string name;
    AgentCase agent;
    // What the agent's file holds when Connect is pressed: it may have changed since the sheet
    // opened on the untouched file.
    std::string text;
    // Blocks the folder our backups go into with a file.
    bool blocksBackups;
    std::string message;
    QString statusAfter;
};

class AgentConnectFailureTest : public AgentFileTest,
                                public ::testing::WithParamInterface<FailureCase> {};

TEST_P(AgentConnectFailureTest, showsTheAlertAndLeavesTheFileByteForByte) {
    const FailureCase& c = GetParam();
    if (c.blocksBackups) {
        writeFileContents(supportDirectory() / "hooks" / "backups", "in the way");
    }
    openWith(c.agent, c.agent.original);

    clickNamed("agentButton_" + rawName(c.agent));
    waitForView([&] { return isShown(item("connectSheet")); });
    writeFileContents(agentFile(c.agent), c.text);
    clickNamed("confirmConnectButton");
    waitForView([&] { return isShown(item("failureAlert")); });

    EXPECT_FALSE(isShown(item("connectSheet")));
    EXPECT_EQ(textOf(shownItem("failureMessage")).toStdString(), c.message);
    EXPECT_EQ(fileContents(agentFile(c.agent)), c.text);
    EXPECT_EQ(status(c.agent), c.statusAfter);

    clickNamed("failureOKButton");
    waitForView([&] { return !isShown(item("failureAlert")); });
    EXPECT_TRUE(controller->pages()->agent().view().failureMessage.isEmpty());
    EXPECT_EQ(fileContents(agentFile(c.agent)), c.text);
}

const std::string kUnreadable =
    "Its settings file couldn't be read, so it was left untouched. Fix the file, then try again.";
const std::string kWriteFailed =
    "The settings file couldn't be written. Check its permissions, then try again.";

INSTANTIATE_TEST_SUITE_P(
    BothAgents, AgentConnectFailureTest,
    ::testing::Values(FailureCase{"claudeUnparseable", kClaude, "{ \"theme\": \"dark\", ", false,
                                  kUnreadable, "Changed by hand"},
                      FailureCase{"codexUnparseable", kCodex, "{ \"hooks\": [", false, kUnreadable,
                                  "Changed by hand"},
                      FailureCase{"claudeBackupsBlocked", kClaude, kClaude.original, true,
                                  kWriteFailed, "Not connected"},
                      FailureCase{"codexBackupsBlocked", kCodex, kCodex.original, true,
                                  kWriteFailed, "Not connected"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST_F(AgentFileTest, anAgentThatIsNotInstalledHasNoButton) {
    open(SettingsTab::agent);
    EXPECT_EQ(status(kClaude), "Not installed");
    EXPECT_FALSE(isShown(item("agentButton_claude")));
}

TEST_F(AgentFileTest, everyOpeningReadsTheAgentsFilesAgainWhateverTheTab) {
    QQuickWindow& window = open(SettingsTab::general);
    window.close();
    waitForView([&] { return controller->window() == nullptr; });
    fs::create_directories(home() / ".claude");

    open(SettingsTab::general);
    EXPECT_EQ(model->agentIntegration().connections().at(AgentKind::claudeCode),
              HookSettingsFile::Connection::notConnected);
    clickNamed("tab_3");
    waitForView([&] { return status(kClaude) == "Not connected"; });
    EXPECT_TRUE(isShown(item("agentButton_claude")));
}

} // namespace
} // namespace tarnel::test

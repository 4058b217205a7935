import QtQuick
import QtQuick.Controls
import Tarnel.DesignSystem
import Tarnel.Panel.Components
import Tarnel.Settings

// About: name and version, the update settings and check, and the acknowledgements.
Column {
    id: page
    property aboutPage view
    property AboutPageAdapter actions
    property string acknowledgements

    spacing: 24

    Row {
        spacing: 16
        ApplicationIcon {
            objectName: "applicationIcon"
            width: 64
            height: 64
            Accessible.ignored: true
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Text {
                text: page.view.appName
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                textFormat: Text.PlainText
                font: DS.typo.title
                color: DS.palette.labelPrimary
            }
            DigitCellText {
                objectName: "versionLine"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                width: naturalWidth
                height: implicitHeight
                text: page.view.versionLine
                font: DS.typo.caption
                color: DS.palette.textSecondary
            }
        }
    }
    SettingsSection {
        title: SettingsTexts.updatesSection
        footer: page.view.updatesFooter
        SettingsRow {
            id: checksRow
            title: SettingsTexts.checkAutomatically
            SettingsSwitch {
                objectName: "checksSwitch"
                label: checksRow.title
                isOn: page.view.checksAutomatically
                onFlipRequested: on => page.actions && page.actions.setChecksAutomatically(on)
            }
        }
        SettingsRow {
            id: installsRow
            title: SettingsTexts.installAutomatically
            SettingsSwitch {
                objectName: "installsSwitch"
                label: installsRow.title
                enabled: page.view.installSwitchEnabled
                isOn: page.view.installsAutomatically
                onFlipRequested: on => page.actions && page.actions.setInstallsAutomatically(on)
            }
        }
        SettingsBlock {
            ActionButton {
                objectName: "checkForUpdatesButton"
                isCompact: true
                width: implicitWidth
                text: SettingsTexts.checkForUpdates
                onClicked: page.actions && page.actions.checkForUpdates()
            }
        }
        SettingsBlock {
            visible: answer.text.length > 0
            Text {
                id: answer
                objectName: "updateCheckAnswer"
                width: parent.width
                text: page.view.checkAnswer
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font: DS.typo.caption
                color: DS.palette.textSecondary
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
    SettingsSection {
        title: SettingsTexts.acknowledgementsSection
        SettingsBlock {
            Item {
                width: parent.width
                height: 120

                ScrollView {
                    objectName: "acknowledgementsArea"
                    anchors.fill: parent
                    // The text runs past the area's foot: the indicator says there is more to
                    // scroll to.
                    ScrollBar.vertical.policy: ScrollBar.AlwaysOn
                    TextArea {
                        id: acknowledgementsText
                        objectName: "acknowledgementsText"
                        readOnly: true
                        selectByMouse: true
                        wrapMode: Text.WordWrap
                        textFormat: Text.PlainText
                        text: page.acknowledgements
                        font.pixelSize: 11
                        color: DS.palette.textSecondary
                        background: null
                    }
                }
                FocusRing {
                    control: acknowledgementsText
                    radius: 6
                }
            }
        }
    }
}

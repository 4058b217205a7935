import QtQuick
import Tarnel.DesignSystem
import Tarnel.Panel.Components

// The agent mode's idle block: the connected agents, or the empty state that leads to the
// settings, and the choice of what happens when the agents finish.
Column {
    id: agentIdle

    property var model
    readonly property var view: model ? model.view : ({})

    spacing: 10

    Repeater {
        model: agentIdle.view.showsConnections ? agentIdle.view.rows || [] : []
        delegate: Row {
            required property var modelData
            width: agentIdle.width
            spacing: 8
            Accessible.role: Accessible.StaticText
            Accessible.name: modelData.name + ", " + modelData.status
            Text {
                width: parent.width * 0.6
                textFormat: Text.PlainText
                text: modelData.name
                font: DS.typo.body
                color: DS.paletteFor(true).labelPrimary
                elide: Text.ElideRight
            }
            Text {
                width: parent.width * 0.4 - 8
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignRight
                text: modelData.status
                font: DS.typo.caption
                color: DS.paletteFor(true).textSecondary
                elide: Text.ElideRight
            }
        }
    }

    Column {
        objectName: "agentEmptyState"
        visible: !agentIdle.view.showsConnections
        width: parent.width
        spacing: 6

        NoticeCard {
            width: parent.width
            notice: ({ "title": agentIdle.view.emptyState ? agentIdle.view.emptyState.title : "",
                       "detail": agentIdle.view.emptyState ? agentIdle.view.emptyState.detail : "" })
        }
    }

    SegmentedPicker {

        darkAppearance: true
        objectName: "endActionPicker"
        width: parent.width
        label: agentIdle.view.pickerCaption || ""
        selection: agentIdle.view.selectedEndAction
        options: (agentIdle.view.endActionTitles || []).map((title, index) => ({ "value": index, "title": title }))
        onSelectionWritten: value => agentIdle.model.selectEndAction(value)
    }

    InfoLine {

        darkAppearance: true
        visible: !!agentIdle.view.warning
        width: parent.width
        systemImage: agentIdle.view.warning ? agentIdle.view.warning.systemImage : ""
        text: agentIdle.view.warning ? agentIdle.view.warning.text : ""
    }
}

// A turning flower, for composition.qz.
import QtQuick

Rectangle {
    id: flower

    // Inputs
    property int petals: 5
    property color tint: "white"
    property var heart

    // Outputs
    readonly property real degreesApart: 360 / petals

    color: "#182028"

    Repeater {
        model: flower.petals

        Rectangle {
            x: flower.width / 2
            y: (flower.height - height) / 2
            width: flower.width * (0.4 + 0.05 * Math.sin(3 * time + index))
            height: 36
            radius: height / 2
            color: flower.tint
            opacity: 0.7
            transformOrigin: Item.Left
            rotation: index * flower.degreesApart + 20 * time
        }
    }

    Image {
        anchors.centerIn: parent
        source: images.heart ?? ""
    }
}

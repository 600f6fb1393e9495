import QtQuick

// A filled circle of one colour, `size` pixels wide and high (12 unless given).
Rectangle {
    property real size: 12
    width: size
    height: size
    radius: size / 2
}

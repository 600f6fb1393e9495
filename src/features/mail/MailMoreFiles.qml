import QtQuick
import Sovra.Mail

// "+N" after a mail row's file chips, for the files beyond them.
Text {
    objectName: "moreFiles"
    required property MailRowFrame row
    textFormat: Text.PlainText
    font: MailRowStyles.moreFilesFont
    color: MailRowStyles.moreFilesColor
    lineHeightMode: Text.FixedHeight
    lineHeight: MailRowStyles.moreFilesLine
    text: "+" + row.moreFiles
}

// A session of the security page as one item on the core row frame (RowFrame): the place
// of the device's glyph, the texts and the close button worked out in C++. The texts, the
// glyph and the close button (a RowIconButton, whose tooltip is made on the hover that shows
// it) are declared by SessionRow.qml, which this item styles and places before they are
// first laid out; the page makes a row for every session, so every item and binding a row
// saves is saved many times.
#pragma once

#include "SessionRows.h"

#include "core/widgets/rows/RowFrame.h"
#include "core/widgets/rows/RowIconButton.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace sovra {

/// A row of the session list as QML declares it (`sessionRow`).
struct SessionRowForeign {
    Q_GADGET
    QML_FOREIGN(sovra::SessionRow)
    QML_VALUE_TYPE(sessionRow)
};

/// The base of SessionRow: the device's glyph (24; the accent colour on this device's row)
/// 16 from the left, the title and below it the second line 16 after the glyph, and the
/// close button 16 from the right on every row but this device's (disabled while the
/// session's close request runs). At least 56 high, 10 above and below the texts. The row
/// itself takes no input (not interactive): its close button does.
class SessionRowFrame : public RowFrame {
    Q_OBJECT
    QML_ELEMENT
    /// The row; a default one shows an empty row.
    Q_PROPERTY(sovra::SessionRow record READ record WRITE setRecord NOTIFY recordChanged)
    Q_PROPERTY(QString title READ title NOTIFY recordChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY recordChanged)
    /// The Text items of the device's glyph, of the title and of the second line.
    Q_PROPERTY(QQuickItem *glyphText READ glyphText WRITE setGlyphText NOTIFY partsChanged)
    Q_PROPERTY(QQuickItem *titleText READ titleText WRITE setTitleText NOTIFY partsChanged)
    Q_PROPERTY(QQuickItem *subtitleText READ subtitleText WRITE setSubtitleText NOTIFY partsChanged)
    Q_PROPERTY(sovra::RowIconButton *closeButton READ closeButton WRITE setCloseButton NOTIFY partsChanged)
public:
    static constexpr double kPadding = 16;
    static constexpr double kGlyph = 24;

    explicit SessionRowFrame(QQuickItem *parent = nullptr);

    SessionRow record() const { return m_record; }
    void setRecord(const SessionRow &record);
    QString title() const { return m_record.title; }
    QString subtitle() const { return m_record.detail; }
    QQuickItem *glyphText() const { return m_glyphText; }
    void setGlyphText(QQuickItem *text);
    QQuickItem *titleText() const { return m_titleText; }
    void setTitleText(QQuickItem *text);
    QQuickItem *subtitleText() const { return m_subtitleText; }
    void setSubtitleText(QQuickItem *text);
    RowIconButton *closeButton() const { return m_closeButton; }
    void setCloseButton(RowIconButton *button);

signals:
    void recordChanged();
    void partsChanged();
    /// The close button was clicked.
    void closeRequested();

protected:
    void layoutParts() override;
    void applyStyles() override;

private:
    void _setText(QPointer<QQuickItem> &part, QQuickItem *text);
    void _applyGlyph();
    void _applyButton();

    SessionRow m_record;
    QPointer<QQuickItem> m_titleText;
    QPointer<QQuickItem> m_subtitleText;
    QPointer<RowIconButton> m_closeButton;
    QPointer<QQuickItem> m_glyphText;
    bool m_layingOut = false;
};

} // namespace sovra

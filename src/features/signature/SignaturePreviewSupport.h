// What the signature views need from C++: the format's values for QML (`SignatureFormat`),
// the design's types by name (`SignatureChoice`, `signatureStyle`, `signatureFields`,
// `signatureTheme`) and a painted image (`SignatureImage`) that decodes its bytes once.
#pragma once

#include "SignatureModel.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QQuickPaintedItem>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace sovra {

namespace qmlsignature {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(sovra::SignatureChoice)
QML_NAMED_ELEMENT(SignatureChoice)
} // namespace qmlsignature

struct SignatureStyleType {
    Q_GADGET
    QML_FOREIGN(sovra::SignatureStyle)
    QML_VALUE_TYPE(signatureStyle)
};

struct SignatureFieldsType {
    Q_GADGET
    QML_FOREIGN(sovra::SignatureFields)
    QML_VALUE_TYPE(signatureFields)
};

struct SignatureThemeType {
    Q_GADGET
    QML_FOREIGN(sovra::SignatureTheme)
    QML_VALUE_TYPE(signatureTheme)
};

/// The signature format for views: building fields and styles from plain JS objects,
/// reading a stored body, and the small derived values the preview draws.
class SignatureFormat : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// The eight themes (signatureTheme values), in order, as a list views take for a model.
    Q_PROPERTY(QVariantList themes READ themes CONSTANT)
    /// The templates' names, in order.
    Q_PROPERTY(QStringList templates READ templates CONSTANT)
public:
    explicit SignatureFormat(QObject *parent = nullptr) : QObject(parent) {}
    static SignatureFormat *create(QQmlEngine *, QJSEngine *) { return new SignatureFormat; }

    QVariantList themes() const;
    QStringList templates() const;

    /// Fields from {name, title, company, phone, web, email, address, linkedin, instagram,
    /// youtube, facebook, photo, logo}; what is missing is empty or false.
    Q_INVOKABLE sovra::SignatureFields fields(const QVariantMap &values) const;
    /// A style from {themeId, size, font, photoShape}, each choice by its name or as a
    /// SignatureChoice; missing or unknown ones keep the default's (an unknown theme id is
    /// kept as given).
    Q_INVOKABLE sovra::SignatureStyle style(const QVariantMap &values) const;
    Q_INVOKABLE sovra::SignatureStyle defaultStyle() const { return SignatureStyle(); }
    /// {fields, style, template} of a designed body, or null for plain text.
    Q_INVOKABLE QVariant decode(const QString &body) const;
    /// The body to store for a design.
    Q_INVOKABLE QString storedBody(const QString &templateName, const sovra::SignatureFields &fields,
                                   const sovra::SignatureStyle &style) const;
    Q_INVOKABLE QString plainText(const sovra::SignatureFields &fields) const;

    /// The template of a name, as the preview draws it: Classic for a name of none.
    Q_INVOKABLE sovra::SignatureChoice::Template templateOf(const QString &name) const;
    /// A choice's name, as stored ("pro", "large", "serif", "circle").
    Q_INVOKABLE QString templateName(sovra::SignatureChoice::Template choice) const;
    Q_INVOKABLE QString sizeName(sovra::SignatureChoice::Size choice) const;
    Q_INVOKABLE QString fontName(sovra::SignatureChoice::Font choice) const;
    Q_INVOKABLE QString shapeName(sovra::SignatureChoice::Shape choice) const;

    /// The installed family that draws the style's font: Georgia, Times New Roman or a
    /// serif for Serif; Trebuchet MS, Verdana or Tahoma for Modern; the interface family
    /// for Sans.
    Q_INVOKABLE QString fontFamily(const sovra::SignatureStyle &style) const;
    /// The one line of `compact` as styled text: the name in bold, " — " and the title
    /// line, "   |   " and the contacts; every user text escaped, so markup shows as typed.
    Q_INVOKABLE QString compactRichText(const sovra::SignatureFields &fields) const;

    /// How many images the signature views have decoded since start-up.
    Q_INVOKABLE int imageDecodes() const;
};

/// Image bytes painted into the item: scaled to cover the item and cropped (with
/// `radius`, clipped to rounded corners; a radius of half the side makes a circle), or
/// with `fit`, scaled to fit inside it with its proportions. The bytes are decoded once,
/// and bytes already decoded for another item are not decoded again.
class SignatureImageItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(SignatureImage)
    /// The image bytes (an ArrayBuffer or bytes from C++); null or empty: nothing.
    Q_PROPERTY(QVariant source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(bool fit READ fit WRITE setFit NOTIFY shapeChanged)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY shapeChanged)
    /// The bytes were an image; its size in pixels.
    Q_PROPERTY(bool decoded READ decoded NOTIFY sourceChanged)
    Q_PROPERTY(int sourceWidth READ sourceWidth NOTIFY sourceChanged)
    Q_PROPERTY(int sourceHeight READ sourceHeight NOTIFY sourceChanged)
public:
    explicit SignatureImageItem(QQuickItem *parent = nullptr);

    QVariant source() const { return m_source; }
    void setSource(const QVariant &value);
    bool fit() const { return m_fit; }
    void setFit(bool v);
    double radius() const { return m_radius; }
    void setRadius(double v);
    bool decoded() const { return !m_image.isNull(); }
    int sourceWidth() const { return m_sourceSize.width(); }
    int sourceHeight() const { return m_sourceSize.height(); }

    void paint(QPainter *painter) override;

signals:
    void sourceChanged();
    void shapeChanged();

private:
    QByteArray m_source;
    QImage m_image;
    QSize m_sourceSize;
    bool m_fit = false;
    double m_radius = 0;
};

} // namespace sovra

// What the platform tells the theme: whether its colour scheme is dark, whether it
// asks for animations to be off, its text scale, and the font families in use.
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QQmlEngine;
class QJSEngine;

namespace sovra {

class SystemTextScale;

class ThemeEnvironment : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ThemeEnv)
    QML_SINGLETON
    /// The platform's colour scheme is dark (the "system" theme mode follows it).
    Q_PROPERTY(bool systemDark READ systemDark WRITE overrideSystemDark NOTIFY systemDarkChanged)
    /// False when the platform asks for animations to be disabled; tests and the
    /// gallery may set it.
    Q_PROPERTY(bool animationsEnabled READ animationsEnabled WRITE setAnimationsEnabled NOTIFY animationsEnabledChanged)
    /// The system's text scale as the followed source gives it (1 until one is followed):
    /// the application window hands it on as `textScale`.
    Q_PROPERTY(double systemTextScale READ systemTextScale NOTIFY systemTextScaleChanged)
    /// The text scale in effect, clamped between 0.9 and 1.6 (the application root sets
    /// it from the platform's text scale).
    Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY textScaleChanged)
    /// Points per logical pixel of the fonts Qt Quick creates: text styles give sizes in
    /// pixels with fractions (15.5) and QFont keeps fractions only in points.
    Q_PROPERTY(double pointsPerPixel READ pointsPerPixel CONSTANT)
    Q_PROPERTY(QString uiFamily READ uiFamily CONSTANT)
    Q_PROPERTY(QString monoFamily READ monoFamily CONSTANT)
public:
    explicit ThemeEnvironment(QObject *parent);
    static ThemeEnvironment *instance();
    static ThemeEnvironment *create(QQmlEngine *, QJSEngine *);

    bool systemDark() const { return m_overridden ? m_overrideDark : m_platformDark; }
    /// Pins the value (tests); the platform's changes are then ignored.
    void overrideSystemDark(bool dark);
    bool animationsEnabled() const { return m_animations; }
    void setAnimationsEnabled(bool on);
    double systemTextScale() const;
    /// Follows the system's text scale from `source` from now on (start-up gives the
    /// platform's, tests one of their own).
    void followSystemTextScale(std::unique_ptr<SystemTextScale> source);
    double textScale() const { return m_textScale; }
    void setTextScale(double scale);
    static double clampTextScale(double scale);
    double pointsPerPixel() const;
    QString uiFamily() const;
    QString monoFamily() const;

    /// Reads the platform's scheme: Qt's colour scheme where the toolkit reports one,
    /// else the lightness of the platform window background.
    static bool readPlatformDark();

signals:
    void systemDarkChanged();
    void animationsEnabledChanged();
    void textScaleChanged();
    void systemTextScaleChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    bool m_platformDark = true;
    bool m_overridden = false;
    bool m_overrideDark = true;
    bool m_animations = true;
    double m_textScale = 1.0;
    std::unique_ptr<SystemTextScale> m_systemTextScale;
};

} // namespace sovra

// The theme mode as views see it: the stored choice and a way to change it, by its stored
// name (`mode`) or as a value views compare by name (`choice`: ThemeSettings.Dark...).
#pragma once

#include "core/state/ViewModel.h"

#include <QtQml/qqmlregistration.h>

namespace sovra {

class ThemeSettings : public sovra::state::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    /// "light", "dark" or "system": the stored setting's text.
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY modeChanged)
    /// The same mode as a Mode.
    Q_PROPERTY(sovra::ThemeSettings::Mode choice READ choice WRITE setChoice NOTIFY modeChanged)
public:
    /// The three theme modes, in the order of ThemeMode.
    enum Mode { Light, Dark, System };
    Q_ENUM(Mode)

    explicit ThemeSettings(QObject *parent = nullptr) : ThemeSettings(state::Container::app(), parent) {}
    explicit ThemeSettings(state::Container &container, QObject *parent = nullptr) : ThemeSettings(&container, parent) {}

    QString mode() const { return m_mode; }
    /// Chooses and stores a mode; other names than the three are ignored.
    void setMode(const QString &mode);
    Mode choice() const { return m_choice; }
    /// Chooses and stores a mode.
    void setChoice(sovra::ThemeSettings::Mode mode);
    /// The mode of a stored name ("light", "dark", "system"); System for any other text,
    /// which follows the platform as an unknown name always did.
    Q_INVOKABLE sovra::ThemeSettings::Mode modeOf(const QString &name) const;
    /// The stored name of a mode ("light", "dark", "system").
    Q_INVOKABLE QString nameOf(sovra::ThemeSettings::Mode mode) const;

signals:
    void modeChanged();

private:
    ThemeSettings(state::Container *container, QObject *parent);
    void sync();
    QString m_mode;
    Mode m_choice = System;
};

} // namespace sovra

// The theme mode as views see it: the stored choice and a way to change it, by its stored
// name (`mode`) or as a value views compare by name (`choice`: ThemeSettingsModel.Dark...).
#pragma once

#include "core/state/ViewModel.h"

#include <QtQml/qqmlregistration.h>

namespace sovra {

class ThemeSettingsModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    /// "light", "dark" or "system": the stored setting's text.
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY modeChanged)
    /// The same mode as a Mode.
    Q_PROPERTY(sovra::ThemeSettingsModel::Mode choice READ choice WRITE setChoice NOTIFY modeChanged)
public:
    /// The three theme modes, in the order of ThemeMode.
    enum Mode { Light, Dark, System };
    Q_ENUM(Mode)

    explicit ThemeSettingsModel(QObject *parent = nullptr) : ThemeSettingsModel(state::Container::app(), parent) {}
    explicit ThemeSettingsModel(state::Container &container, QObject *parent = nullptr) : ThemeSettingsModel(&container, parent) {}

    QString mode() const { return m_mode; }
    /// Chooses and stores a mode; other names than the three are ignored.
    void setMode(const QString &mode);
    Mode choice() const { return m_choice; }
    /// Chooses and stores a mode.
    void setChoice(sovra::ThemeSettingsModel::Mode mode);
    /// The mode of a stored name ("light", "dark", "system"); System for any other text,
    /// which follows the platform as an unknown name always did.
    Q_INVOKABLE sovra::ThemeSettingsModel::Mode modeOf(const QString &name) const;
    /// The stored name of a mode ("light", "dark", "system").
    Q_INVOKABLE QString nameOf(sovra::ThemeSettingsModel::Mode mode) const;

signals:
    void modeChanged();

private:
    ThemeSettingsModel(state::Container *container, QObject *parent);
    void sync();
    QString m_mode;
    Mode m_choice = System;
};

} // namespace sovra

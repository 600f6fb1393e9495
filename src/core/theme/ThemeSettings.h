// The theme mode as views see it: the stored choice and a way to change it.
#pragma once

#include "core/state/ViewModel.h"

#include <QtQml/qqmlregistration.h>

namespace sovra {

class ThemeSettings : public sovra::state::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    /// "light", "dark" or "system".
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY modeChanged)
public:
    explicit ThemeSettings(QObject *parent = nullptr) : ThemeSettings(state::Container::app(), parent) {}
    explicit ThemeSettings(state::Container &container, QObject *parent = nullptr) : ThemeSettings(&container, parent) {}

    QString mode() const { return m_mode; }
    /// Chooses and stores a mode; other names than the three are ignored.
    void setMode(const QString &mode);

signals:
    void modeChanged();

private:
    ThemeSettings(state::Container *container, QObject *parent);
    void sync();
    QString m_mode;
};

} // namespace sovra

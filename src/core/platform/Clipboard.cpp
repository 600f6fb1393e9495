#include "Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace sovra {

namespace {

class SystemClipboard final : public Clipboard {
public:
    void setText(const QString &text) override
    {
        if (qGuiApp)
            QGuiApplication::clipboard()->setText(text);
    }
    QString text() const override { return qGuiApp ? QGuiApplication::clipboard()->text() : QString(); }
};

} // namespace

std::shared_ptr<Clipboard> makeSystemClipboard()
{
    return std::make_shared<SystemClipboard>();
}

const state::Provider<std::shared_ptr<Clipboard>> clipboardProvider(
    QStringLiteral("clipboardProvider"), [](state::Ref) { return makeSystemClipboard(); });

} // namespace sovra

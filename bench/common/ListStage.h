// The stage of a paired list benchmark: a container like the application's (signed out,
// storage in memory, English) set as the application's, so that the rows find their holders;
// the QML engine; a window of the lists' size; and the two lists compared, the feature's own
// and a plain one, each made over a model and laid out in the window.
#pragma once

#include "BenchMain.h"

#include "core/auth/AuthController.h"
#include "core/config/ServiceAddresses.h"
#include "core/i18n/LocaleProviders.h"
#include "core/state/Container.h"
#include "core/storage/PreferencesStore.h"
#include "core/storage/ProtectedStore.h"
#include "core/storage/SecureStore.h"
#include "core/theme/Fonts.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>

#include <memory>

namespace benchcommon {

struct ListStage {
    sovra::state::Container container;
    QQmlEngine engine;
    QQuickWindow window;
    QQmlComponent ownList{&engine};
    QQmlComponent plainList{&engine};

    ListStage(QSize size, const char *ownListQml, const char *plainListQml)
    {
        using namespace sovra;
        container.overrideWith(secureStoreProvider, [](state::Ref) {
            return std::make_shared<SecureStore>(std::make_shared<MemoryProtectedStore>());
        });
        container.overrideWithValue(preferencesStoreProvider,
                                    std::shared_ptr<PreferencesStore>(std::make_shared<MemoryPreferencesStore>()));
        container.overrideWithValue(mailApiBaseProvider, QStringLiteral("http://127.0.0.1:9/api/v1"));
        state::Container::setApp(&container);
        container.notifier(localeProvider)->set(QStringLiteral("en"));
        container.notifier(authControllerProvider);
        registerBundledFonts();
        engine.addImportPath(QStringLiteral("qrc:/"));
        window.resize(size);
        ownList.setData(ownListQml, QUrl(QStringLiteral("qrc:/bench/OwnList.qml")));
        plainList.setData(plainListQml, QUrl(QStringLiteral("qrc:/bench/PlainList.qml")));
        if (ownList.isError() || plainList.isError())
            qFatal("%s%s", qPrintable(ownList.errorString()), qPrintable(plainList.errorString()));
        QCoreApplication::processEvents();
    }
    ~ListStage() { sovra::state::Container::setApp(nullptr); }
    ListStage(const ListStage &) = delete;
    ListStage &operator=(const ListStage &) = delete;

    /// A list from `component` over `model`, laid out in the window (and scrolled to its end
    /// with `atEnd`).
    QQuickItem *show(QQmlComponent &component, QAbstractItemModel *model, bool atEnd = false)
    {
        auto *list = qobject_cast<QQuickItem *>(component.beginCreate(engine.rootContext()));
        list->setProperty("model", QVariant::fromValue(model));
        list->setParentItem(window.contentItem());
        component.completeCreate();
        QMetaObject::invokeMethod(list, "forceLayout");
        if (atEnd)
            QMetaObject::invokeMethod(list, "positionViewAtEnd");
        return list;
    }
};

/// The main function of a list benchmark: an offscreen application with the Basic style, and
/// one `S` (a ListStage) reachable through `stage` while the benchmarks run.
template<class S>
int runListBenchmarks(int argc, char **argv, S *&stage)
{
    return bench::runBenchmarks<QGuiApplication>(argc, argv, true, [&stage] {
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        auto made = std::make_unique<S>();
        stage = made.get();
        return made;
    });
}

} // namespace benchcommon

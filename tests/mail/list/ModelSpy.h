// Records what a list model tells its views, one line per signal, so that a test can say
// exactly which row-level changes a new list became.
#pragma once

#include <QAbstractItemModel>
#include <QObject>
#include <QStringList>

class ModelSpy : public QObject {
public:
    // Each connection uses this spy as its context object, so all six logging lambdas disconnect
    // when the spy is destroyed. Only signals emitted after construction are recorded.
    explicit ModelSpy(QAbstractItemModel *model)
    {
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex &, int first, int last) { log << QStringLiteral("insert %1-%2").arg(first).arg(last); });
        connect(model, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex &, int first, int last) { log << QStringLiteral("remove %1-%2").arg(first).arg(last); });
        // Both parent indexes are ignored, so only the source range and destination row are
        // logged, as in "move 20-20 to 2".
        connect(model, &QAbstractItemModel::rowsMoved, this, [this](const QModelIndex &, int first, int last,
                                                                    const QModelIndex &, int to) {
            log << QStringLiteral("move %1-%2 to %3").arg(first).arg(last).arg(to);
        });
        // Only the rows of the top-left and bottom-right indexes are logged. Columns and the roles
        // argument are dropped.
        connect(model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &a, const QModelIndex &b) {
            log << QStringLiteral("change %1-%2").arg(a.row()).arg(b.row());
        });
        connect(model, &QAbstractItemModel::modelReset, this, [this] { log << QStringLiteral("reset"); });
        connect(model, &QAbstractItemModel::layoutChanged, this, [this] { log << QStringLiteral("layout"); });
    }
    // Returns the lines recorded since the previous call and empties the log, so each check sees
    // only the newest signals.
    QStringList take()
    {
        QStringList out = log;
        log.clear();
        return out;
    }
    QStringList log;
};

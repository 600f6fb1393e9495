// The texts of the shared date picker: the chosen day's title and the shown month's name, in
// the interface language.
#pragma once

#include "LObject.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace sovra {

/// "MMMEd" of the day in the current year, else "yMMMEd"; "" for an invalid day.
QString datePickerDayTitle(const QDateTime &day, const QString &language, QDate today = QDate::currentDate());
/// "yMMMM" of the month (1 to 12).
QString datePickerMonthTitle(int year, int month, const QString &language);

/// The QML singleton `DateTexts`. `texts` is I18n.l, passed so that bindings follow the
/// language.
class DateTexts : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(DateTexts)
    QML_SINGLETON
public:
    explicit DateTexts(QObject *parent = nullptr) : QObject(parent) {}
    static DateTexts *create(QQmlEngine *, QJSEngine *) { return new DateTexts(); }

    Q_INVOKABLE static QString dayTitle(const QDateTime &day, sovra::LObject *texts);
    Q_INVOKABLE static QString monthTitle(int year, int month, sovra::LObject *texts);
};

} // namespace sovra

// The separator rule of a recipient input: an edit whose text would end with "," or a
// blank is refused, so the input never shows the separator, and the text before it is
// reported (`separated`) for the field to turn into a chip after the frame.
#pragma once

#include <QValidator>
#include <QtQml/qqmlregistration.h>

namespace sovra {

class RecipientValidator : public QValidator {
    Q_OBJECT
    QML_ELEMENT
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;

signals:
    /// The text before a refused separator, when it is not blank.
    void separated(const QString &text) const;
};

} // namespace sovra

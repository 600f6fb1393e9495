// Feeds arbitrary bytes to the stored-signature reader. Every input must give a design
// or nothing; a crash, a sanitizer report or a broken invariant is a finding.
//
// Each input is read twice: as a stored body of its own, and as the payload of a marker
// (base64-encoded), so that most inputs reach the UTF-8 and JSON stages.

#include "features/signature/SignatureModel.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace sovra;

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

bool validText(const SignatureFields &f, const SignatureStyle &s)
{
    for (const QString *t : {&f.name(), &f.title(), &f.company(), &f.phone(), &f.web(), &f.address(), &f.linkedin(),
                             &f.instagram(), &f.youtube(), &f.facebook(), &s.themeId()}) {
        if (!QStringView(*t).isValidUtf16())
            return false;
    }
    return true;
}

void readBody(const QString &body)
{
    const std::optional<DecodedSignature> d = tryDecodeSignature(body);
    if (!d)
        return;
    check(d->fields.email().isEmpty());
    // Derived lists never hold a blank entry.
    for (const SignatureContact &c : d->fields.contacts())
        check(!c.text.trimmed().isEmpty());
    for (const SignatureSocial &s : d->fields.socials())
        check(!s.link.isEmpty());
    (void)d->style.theme();
    // What was read is written and read back unchanged (texts that are valid UTF-16;
    // a lone surrogate escaped in the JSON cannot survive UTF-8).
    if (validText(d->fields, d->style)) {
        const std::optional<DecodedSignature> again =
            tryDecodeSignature(_encodeMeta(d->templateId, d->fields, d->style) + QStringLiteral("\n<div></div>"));
        check(again.has_value() && *again == *d);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    const QByteArray data(reinterpret_cast<const char *>(bytes), qsizetype(size));
    readBody(QString::fromUtf8(data));
    readBody(QStringLiteral("<!--sovra-sig:") + QString::fromLatin1(data.toBase64()) + QStringLiteral("-->"));
    return 0;
}

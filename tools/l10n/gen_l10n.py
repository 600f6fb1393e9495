#!/usr/bin/env python3
"""Generates the C++ of the localisation interface L from src/l10n/strings.json.

Source format: a JSON object, member name -> entry. An entry is
  {"en": text, "az": text, "ru": text, "tr": text}                     fixed text
  {"args": [["address", "text"], ["n", "int"]], "en": ..., ...}       text with values
  {"plural": "n", "args": [...optional others...],
   "en": {"one": ..., "other": ...}, "ru": {"one","few","many","other"},
   "az": text, "tr": text}                                            plural text
Values are written {name} inside the texts. Arg kinds: "text" (QString), "int" (qint64).
Keys of an entry that begin with "_" are notes and are ignored, and so are members whose name does.

The table is checked before anything is written; the build fails when
  - a member or argument name is not a lower-camel identifier, is a C++ keyword, or is one of
    the names that L or LObject already use (localeName, lang, ...);
  - a member appears twice, or an entry has an unknown key;
  - a text is missing or empty, a plural text lacks one of its language's forms, or an
    Azerbaijani or Turkish plural text has more than one form;
  - a text names a {placeholder} that is not a declared argument, or has a stray brace;
  - a declared argument appears in none of the texts, or the plural count is not an int.
Values are inserted in one pass over the text, so a value that itself contains "{name}" is kept as is.
Outputs L.h, L.cpp (the interface and its four languages) and LObject.h/.cpp
(the QML-facing object with one property per fixed text and one invokable per function).
"""
import json, sys, os, re

LANGS = ["az", "en", "ru", "tr"]
FORMS = {"en": ["one", "other"], "ru": ["one", "few", "many", "other"], "az": None, "tr": None}


def cstr(s):
    out = []
    for ch in s:
        if ch == '\\': out.append('\\\\')
        elif ch == '"': out.append('\\"')
        elif ch == '\n': out.append('\\n')
        elif ord(ch) < 0x20 or ord(ch) == 0x7f: out.append('\\%03o' % ord(ch))
        else: out.append(ch)
    return 'u"' + ''.join(out) + '"_s'


def ctype(kind):
    return {"text": "const QString &", "int": "qint64 "}[kind]


def fail(msg):
    sys.stderr.write("gen_l10n: " + msg + "\n")
    sys.exit(1)


CPP_KEYWORDS = set("""
alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t char16_t
char32_t class compl concept const consteval constexpr constinit const_cast continue co_await
co_return co_yield decltype default delete do double dynamic_cast else enum explicit export
extern false float for friend goto if import inline int long module mutable namespace new
noexcept not not_eq nullptr operator or or_eq private protected public register
reinterpret_cast requires return short signed sizeof static static_assert static_cast struct
switch template this thread_local throw true try typedef typeid typename union unsigned using
virtual void volatile wchar_t while xor xor_eq final override
emit signals slots foreach forever
""".split())
# Names that L, LObject or QObject already declare; a text member of that name would clash.
RESERVED_MEMBERS = {"localeName", "lang", "l", "setL", "changed", "m_lang", "m_l",
                    "tr", "parent", "setParent", "objectName", "setObjectName", "children",
                    "destroyed", "deleteLater", "metaObject", "event", "eventFilter",
                    "connect", "disconnect", "sender", "property", "setProperty", "thread",
                    "blockSignals", "signalsBlocked", "startTimer", "killTimer", "findChild",
                    "findChildren", "inherits", "isWidgetType", "isWindowType",
                    "installEventFilter", "removeEventFilter", "dumpObjectInfo",
                    "dumpObjectTree", "dynamicPropertyNames", "moveToThread", "objectNameChanged",
                    "staticMetaObject", "qt_metacall", "qt_metacast"}
RESERVED_ARGS = {"s", "cat", "texts", "li", "fillArgs", "pluralCategory", "QString"}  # names the generated methods use
IDENT = re.compile(r"^[a-z][A-Za-z0-9]*$")
PLACEHOLDER = re.compile(r"\{([^{}]*)\}")
ENTRY_KEYS = set(LANGS) | {"args", "plural"}


def unique_object(pairs):
    out = {}
    for k, v in pairs:
        if k in out:
            fail(f"{k} is given twice")
        out[k] = v
    return out


def texts_of(name, lang, v, plural):
    """The texts of one language of an entry, checked for shape; a list of (label, text)."""
    if not plural:
        if not isinstance(v, str):
            fail(f"{name}: the {lang} text must be a string (only plural members have forms)")
        return [(lang, v)]
    forms = FORMS[lang]
    if forms is None:
        if not isinstance(v, str):
            fail(f"{name}: the {lang} plural text has one form for every count; give a single string")
        return [(lang, v)]
    if isinstance(v, str):
        fail(f"{name}: the {lang} plural text needs the forms {', '.join(forms)}")
    if not isinstance(v, dict):
        fail(f"{name}: the {lang} plural text must be an object of forms")
    for form in forms:
        if form not in v:
            fail(f"{name}: {lang} lacks the {form} form")
    for form in v:
        if form not in forms:
            fail(f"{name}: {lang} has the unknown form {form}")
    for form in forms:
        if not isinstance(v[form], str):
            fail(f"{name}: the {lang} {form} form must be a string")
    return [(f"{lang} {form}", v[form]) for form in forms]


def check_entry(name, e):
    """Validates one entry and returns (args, plural)."""
    if not IDENT.match(name):
        fail(f"{name}: a member name must be a lower-camel identifier")
    if name in CPP_KEYWORDS or name in RESERVED_MEMBERS:
        fail(f"{name}: the member name collides with a C++ keyword or a name L/LObject already uses")
    if not isinstance(e, dict):
        fail(f"{name}: an entry must be an object")
    for key in e:
        if not key.startswith("_") and key not in ENTRY_KEYS:
            fail(f"{name}: unknown key {key}")
    for lang in LANGS:
        if lang not in e:
            fail(f"{name} has no {lang} text")
    raw_args = e.get("args", [])
    if not isinstance(raw_args, list):
        fail(f"{name}: args must be a list of [name, kind] pairs")
    args = []
    for a in raw_args:
        if not (isinstance(a, list) and len(a) == 2 and all(isinstance(x, str) for x in a)):
            fail(f"{name}: args must be a list of [name, kind] pairs")
        arg, kind = a
        if not IDENT.match(arg) or arg in CPP_KEYWORDS or arg in RESERVED_ARGS:
            fail(f"{name}: {arg} is not a usable argument name")
        if kind not in ("text", "int"):
            fail(f"{name}: argument {arg} has the unknown kind {kind} (text or int)")
        if arg in [x[0] for x in args]:
            fail(f"{name}: argument {arg} is declared twice")
        args.append((arg, kind))
    plural = e.get("plural")
    if plural is not None:
        if not isinstance(plural, str) or not IDENT.match(plural) or plural in CPP_KEYWORDS or plural in RESERVED_ARGS:
            fail(f"{name}: plural must name the count argument")
        declared = dict(args)
        if plural in declared and declared[plural] != "int":
            fail(f"{name}: the count {plural} must be an int")
        if plural not in declared:
            args = [(plural, "int")] + args
    names = [a for a, _ in args]
    used = set()
    for lang in LANGS:
        for label, text in texts_of(name, lang, e[lang], plural is not None):
            if text.strip() == "":
                fail(f"{name}: the {label} text is empty")
            for ph in PLACEHOLDER.findall(text):
                if ph not in names:
                    fail(f"{name}: the {label} text uses {{{ph}}}, which is not a declared argument")
                used.add(ph)
            rest = PLACEHOLDER.sub("", text)
            if "{" in rest or "}" in rest:
                fail(f"{name}: the {label} text has a stray brace")
    for a in names:
        if a not in used:
            fail(f"{name}: argument {a} appears in none of the texts")
    return args, plural


def main():
    src, outdir = sys.argv[1], sys.argv[2]
    with open(src, encoding="utf-8") as f:
        try:
            table = json.load(f, object_pairs_hook=unique_object)
        except json.JSONDecodeError as ex:
            fail(f"{src}: {ex}")
    if not isinstance(table, dict):
        fail(f"{src}: the table must be a JSON object")
    members = []
    for name, e in table.items():
        if name.startswith("_"):
            continue
        args, plural = check_entry(name, e)
        members.append((name, args, plural, e))
    os.makedirs(outdir, exist_ok=True)

    h = []
    h.append("// Generated by tools/l10n/gen_l10n.py from src/l10n/strings.json. Do not edit.")
    h.append("#pragma once\n#include <QString>\n#include <QLocale>\n#include <memory>\n")
    h.append("namespace sovra {\n")
    h.append("enum class Lang { az, en, ru, tr };\n")
    h.append("/// The plural category (\"one\", \"few\", \"many\", \"other\") that the language's rules select for n.")
    h.append("QString pluralCategory(Lang lang, qint64 n);\n")
    h.append("/// Every user-visible text. One implementation per language; see LAz, LEn, LRu, LTr.")
    h.append("class L {\npublic:\n    virtual ~L() = default;")
    h.append("    Lang lang() const { return m_lang; }")
    h.append("    /// Canonical name of the language: \"az\", \"en\", \"ru\" or \"tr\".")
    h.append("    QString localeName() const;")
    for name, args, plural, e in members:
        sig = ", ".join(f"{ctype(k)}{a}" for a, k in args)
        h.append(f"    QString {name}({sig}) const;")
    h.append("protected:\n    explicit L(Lang lang) : m_lang(lang) {}\nprivate:\n    Lang m_lang;\n};\n")
    for lang in LANGS:
        cls = "L" + lang.capitalize()
        h.append(f"class {cls} final : public L {{ public: {cls}() : L(Lang::{lang}) {{}} }};")
    h.append("")
    h.append("/// True when the locale's language is one of az, en, ru, tr (script and country ignored).")
    h.append("bool isSupportedLocale(const QLocale &locale);")
    h.append("bool isSupportedLanguageCode(const QString &code);")
    h.append("/// The L of the locale's language; throws std::invalid_argument naming an unsupported locale.")
    h.append("std::shared_ptr<const L> lookupL(const QLocale &locale);")
    h.append("std::shared_ptr<const L> lookupL(const QString &languageCode);")
    h.append("/// `l`, or the default language's L (Azerbaijani) when there is none.")
    h.append("std::shared_ptr<const L> orDefaultL(std::shared_ptr<const L> l);")
    h.append("/// The member names, for tests and tools.")
    h.append("QStringList allLMembers();")
    h.append("\n} // namespace sovra")
    with open(os.path.join(outdir, "L.h"), "w", encoding="utf-8") as f:
        f.write("\n".join(h) + "\n")

    c = []
    c.append("// Generated by tools/l10n/gen_l10n.py. Do not edit.")
    c.append('#include "L.h"\n#include <QStringList>\n#include <algorithm>\n#include <initializer_list>\n#include <stdexcept>\n#include <utility>\n')
    c.append("using namespace Qt::StringLiterals;\n")
    c.append("namespace sovra {\n")
    c.append("namespace {")
    c.append("inline int li(Lang l) { return static_cast<int>(l); }")
    c.append("""// Replaces each {name} of the text by its value in one pass: a value is never searched again,
// so a value that contains "{name}" itself comes out unchanged. Unknown names stay as written.
QString fillArgs(const QString &text, std::initializer_list<std::pair<QStringView, QString>> values)
{
    QString out;
    out.reserve(text.size() + 32);
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.at(i) == u'{') {
            const qsizetype close = text.indexOf(u'}', i + 1);
            if (close > i) {
                const QStringView key = QStringView(text).mid(i + 1, close - i - 1);
                const auto hit = std::find_if(values.begin(), values.end(), [&](const auto &v) { return v.first == key; });
                if (hit != values.end()) {
                    out += hit->second;
                    i = close + 1;
                    continue;
                }
            }
        }
        out += text.at(i);
        ++i;
    }
    return out;
}""")
    c.append("}\n")
    c.append("""QString pluralCategory(Lang lang, qint64 n)
{
    if (n == 1 && (lang == Lang::en || lang == Lang::ru))
        return u"one"_s;
    switch (lang) {
    case Lang::en:
        return u"other"_s;
    case Lang::ru: {
        const qint64 a = n < 0 ? -n : n;
        const qint64 m10 = a % 10, m100 = a % 100;
        if (m10 == 1 && m100 != 11) return u"one"_s;
        if (m10 >= 2 && m10 <= 4 && (m100 < 12 || m100 > 14)) return u"few"_s;
        return u"many"_s;
    }
    default:
        return u"other"_s;
    }
}
""")
    c.append('QString L::localeName() const\n{\n    static const char16_t *names[] = {u"az", u"en", u"ru", u"tr"};\n    return QString::fromUtf16(names[li(m_lang)]);\n}\n')
    for name, args, plural, e in members:
        sig = ", ".join(f"{ctype(k)}{a}" for a, k in args)
        c.append(f"QString L::{name}({sig}) const\n{{")
        if plural:
            c.append(f"    const QString cat = pluralCategory(m_lang, {plural});")
            c.append("    QString s;\n    switch (m_lang) {")
            for lang in LANGS:
                v = e[lang]
                c.append(f"    case Lang::{lang}:")
                if isinstance(v, str):
                    c.append(f"        s = {cstr(v)};")
                else:
                    forms = FORMS[lang]
                    first = True
                    for form in forms:
                        if form == "other":
                            continue
                        c.append(f"        {'if' if first else 'else if'} (cat == u\"{form}\"_s) s = {cstr(v[form])};")
                        first = False
                    c.append(f"        {'else ' if not first else ''}s = {cstr(v['other'])};")
                c.append("        break;")
            c.append("    }")
        else:
            c.append("    static const QString texts[] = {" + ", ".join(cstr(e[l]) for l in LANGS) + "};")
            c.append("    QString s = texts[li(m_lang)];")
        if args:
            vals = ", ".join("{u\"" + a + "\", " + (a if k == "text" else f"QString::number({a})") + "}" for a, k in args)
            c.append(f"    return fillArgs(s, {{{vals}}});\n}}\n")
        else:
            c.append("    return s;\n}\n")
    c.append("""bool isSupportedLanguageCode(const QString &code)
{
    return code == u"az"_s || code == u"en"_s || code == u"ru"_s || code == u"tr"_s;
}

static QString languageCodeOf(const QLocale &locale)
{
    // QLocale::name() is "ll_CC"; the language code is what precedes the underscore.
    if (locale.language() == QLocale::C)
        return u"en"_s;
    return QLocale::languageToCode(locale.language());
}

bool isSupportedLocale(const QLocale &locale)
{
    return isSupportedLanguageCode(languageCodeOf(locale));
}

std::shared_ptr<const L> lookupL(const QString &code)
{
    static const auto az = std::make_shared<const LAz>();
    static const auto en = std::make_shared<const LEn>();
    static const auto ru = std::make_shared<const LRu>();
    static const auto tr = std::make_shared<const LTr>();
    if (code == u"az"_s) return az;
    if (code == u"en"_s) return en;
    if (code == u"ru"_s) return ru;
    if (code == u"tr"_s) return tr;
    throw std::invalid_argument("Unsupported locale: " + code.toStdString());
}

std::shared_ptr<const L> orDefaultL(std::shared_ptr<const L> l)
{
    return l ? l : lookupL(u"az"_s);
}

std::shared_ptr<const L> lookupL(const QLocale &locale)
{
    const QString code = languageCodeOf(locale);
    if (!isSupportedLanguageCode(code))
        throw std::invalid_argument("Unsupported locale: " + locale.name().toStdString());
    return lookupL(code);
}
""")
    c.append("QStringList allLMembers()\n{\n    return {" + ", ".join(f'u"{n}"_s' for n, *_ in members) + "};\n}\n")
    c.append("} // namespace sovra")
    with open(os.path.join(outdir, "L.cpp"), "w", encoding="utf-8") as f:
        f.write("\n".join(c) + "\n")

    # QML-facing object
    oh = ["// Generated by tools/l10n/gen_l10n.py. Do not edit.", "#pragma once",
          '#include "L.h"', "#include <QObject>", "#include <QtQml/qqmlregistration.h>", "",
          "namespace sovra {", "",
          "/// The texts of the current language for QML: a property per fixed text, an invokable per function.",
          "class LObject : public QObject {", "    Q_OBJECT", "    QML_NAMED_ELEMENT(LTexts)", "    QML_UNCREATABLE(\"reached through the state bridge\")",
          "    Q_PROPERTY(QString localeName READ localeName NOTIFY changed)"]
    for name, args, plural, e in members:
        if not args:
            oh.append(f"    Q_PROPERTY(QString {name} READ {name} NOTIFY changed)")
    oh.append("public:")
    oh.append("    explicit LObject(QObject *parent = nullptr);")
    oh.append("    void setL(std::shared_ptr<const L> l);")
    oh.append("    const L &l() const { return *m_l; }")
    oh.append("    QString localeName() const { return m_l->localeName(); }")
    for name, args, plural, e in members:
        if not args:
            oh.append(f"    QString {name}() const {{ return m_l->{name}(); }}")
        else:
            sig = ", ".join(("const QString &" if k == "text" else "double ") + a for a, k in args)
            call = ", ".join(a if k == "text" else f"static_cast<qint64>({a})" for a, k in args)
            oh.append(f"    Q_INVOKABLE QString {name}({sig}) const {{ return m_l->{name}({call}); }}")
    oh += ["signals:", "    void changed();", "private:", "    std::shared_ptr<const L> m_l;", "};", "", "} // namespace sovra"]
    with open(os.path.join(outdir, "LObject.h"), "w", encoding="utf-8") as f:
        f.write("\n".join(oh) + "\n")
    oc = ["// Generated by tools/l10n/gen_l10n.py. Do not edit.", '#include "LObject.h"', "", "namespace sovra {",
          "LObject::LObject(QObject *parent) : QObject(parent), m_l(lookupL(QStringLiteral(\"az\"))) {}",
          "void LObject::setL(std::shared_ptr<const L> l)\n{\n    if (!l || l == m_l)\n        return;\n    m_l = std::move(l);\n    emit changed();\n}",
          "} // namespace sovra"]
    with open(os.path.join(outdir, "LObject.cpp"), "w", encoding="utf-8") as f:
        f.write("\n".join(oc) + "\n")


if __name__ == "__main__":
    main()

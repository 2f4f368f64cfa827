/*
 * Turns numbers into dialog text and back, with the same notation under every user locale. The set
 * functions format a value and fill the field. The get functions parse into a local and store it
 * only on success; otherwise they leave through fail(), whose false result they pass on to the
 * caller.
 */
#include "Ddx.h"

#include "Prompt.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace xoq::ddx {
namespace {

locale_t cLocale()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return loc;
}

QString formatC(const char* fmt, double v)
{
    char buf[64];
    // uselocale changes the calling thread alone. Without it a locale with a decimal comma would
    // turn 0.5 into "0,5". The old locale must be put back before returning.
    locale_t old = uselocale(cLocale());
    std::snprintf(buf, sizeof buf, fmt, v);
    uselocale(old);
    return QString::fromLatin1(buf);
}

bool fail(QLineEdit* edit, const char* text)
{
    prompt().message(QString::fromLatin1(text), Prompt::Icon::Warning);
    if (edit) {
        edit->setFocus();
        edit->selectAll();
    }
    return false;
}

}

QString intText(int v) { return QString::number(v); }
QString floatText(float v) { return formatC("%.6g", double(v)); }
QString doubleText(double v) { return formatC("%.15g", v); }

bool parseInt(const QString& text, int& out)
{
    const QByteArray t = text.trimmed().toLatin1();
    if (t.isEmpty())
        return false;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(t.constData(), &end, 10);
    // strtoll reports overflow only through errno, hence the reset above. "12x" fails because end
    // stops at the x, and 3000000000 because it fits a long long but not an int.
    if (errno || *end || v < INT32_MIN || v > INT32_MAX)
        return false;
    out = int(v);
    return true;
}

bool parseDouble(const QString& text, double& out)
{
    const QByteArray t = text.trimmed().toLatin1();
    if (t.isEmpty())
        return false;
    char* end = nullptr;
    locale_t old = uselocale(cLocale());
    double v = std::strtod(t.constData(), &end);
    uselocale(old);
    // strtod also accepts "inf" and "nan" and turns 1e999 into infinity; all three are refused
    // here.
    if (*end || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

void setInt(QLineEdit* edit, int v) { edit->setText(intText(v)); }
void setFloat(QLineEdit* edit, float v) { edit->setText(floatText(v)); }
void setDouble(QLineEdit* edit, double v) { edit->setText(doubleText(v)); }

bool getInt(QLineEdit* edit, int& out)
{
    int v;
    if (!parseInt(edit->text(), v))
        return fail(edit, "Please enter an integer.");
    out = v;
    return true;
}

bool getFloat(QLineEdit* edit, float& out)
{
    double v;
    // The limit lies just under the largest float, so the cast below stays in range: 1e39 is a
    // valid double but is refused.
    if (!parseDouble(edit->text(), v) || std::fabs(v) > 3.4e38)
        return fail(edit, "Please enter a number.");
    out = float(v);
    return true;
}

bool getDouble(QLineEdit* edit, double& out)
{
    double v;
    if (!parseDouble(edit->text(), v))
        return fail(edit, "Please enter a number.");
    out = v;
    return true;
}

void setRadio(QButtonGroup* group, int value)
{
    if (QAbstractButton* b = group->button(value)) {
        b->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked: it lets go only while it is not exclusive.
    const bool exclusive = group->exclusive();
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons())
        b->setChecked(false);
    group->setExclusive(exclusive);
}

}

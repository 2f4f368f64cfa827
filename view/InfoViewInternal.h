#pragma once
// What the information area's source files share: the scopes that keep control notifications
// out of an exchange and focus losses out of a running handler, and the header texts and
// dates as the form shows them.
#include "common/Helpers.h"
#include "common/TextConvert.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstring>

namespace xoq::infoview {

// A fixed-width text of the header, up to its NUL or its width. The single blank that
// stands for an empty text shows as an empty field, so that typing into a cleared field
// does not start after a blank.
inline QString fieldText(const char* field, int width)
{
    QString s;
    AnsiToCString(s, QByteArray(field, int(strnlen(field, size_t(width)))).constData());
    if (s == QLatin1String(" "))
        s.clear();
    return s;
}

// The date of a header date text; today when the text gives no calendar date.
inline QDate dateOfField(const char* field)
{
    const int64_t t = ParseDateString(field);
    if (t == -1)
        return QDate::currentDate();
    const QDate d = QDateTime::fromSecsSinceEpoch(t).date();
    return d.isValid() ? d : QDate::currentDate();
}

struct ExchangeScope {
    bool& flag;
    bool old;
    explicit ExchangeScope(bool& f) : flag(f), old(f) { flag = true; }
    ~ExchangeScope() { flag = old; }
    ExchangeScope(const ExchangeScope&) = delete;
    ExchangeScope& operator=(const ExchangeScope&) = delete;
};

struct HandlerScope {
    int& depth;
    explicit HandlerScope(int& d) : depth(d) { ++depth; }
    ~HandlerScope() { --depth; }
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;
};

}

// Every control handler does nothing during an exchange and before the first fill.
#define INFO_HANDLER_GUARD()                    \
    if (m_bExchanging || !m_pHeader || !m_pDoc) \
        return;                                 \
    const ::xoq::infoview::HandlerScope handlerScope_(m_nHandlerDepth)

// The text export of a pile: header lines from the language messages, then the samples.
// Narrow text in code page 936 with CR LF line ends; numbers always in the C locale.
#include "QevFile.h"

#include "Codec.h"
#include "common/LangTable.h"
#include "common/TextConvert.h"
#include "common/TextFormat.h"

#include <QHash>
#include <charconv>

namespace xoq {

namespace {

class TextSink {
public:
    explicit TextSink(QIODevice* out) : m_out(out) {}

    // Line feeds become CR LF, as a text-mode stream writes them.
    void put(const QString& text) { putNarrow(toCp936(text)); }
    void putNarrow(const QByteArray& narrow)
    {
        QByteArray bytes;
        bytes.reserve(narrow.size() + 16);
        for (char c : narrow) {
            if (c == '\n')
                bytes.append('\r');
            bytes.append(c);
        }
        if (!m_out || m_out->write(bytes) != bytes.size())
            m_ok = false;
    }
    bool ok() const { return m_ok; }
    // The lines of every wave repeat the same messages: each is read from the table once
    // per export.
    QString message(int n, const QString& ini);

private:
    QIODevice* m_out;
    bool m_ok = true;
    QHash<int, QString> m_messages;
};

// A text as the export's 200-byte buffer holds it: at most 199 bytes, an empty one a blank.
QString narrowed(QString s)
{
    char buf[200] = {};
    CStringToAnsi(s, buf, int(sizeof buf));
    return fromCp936(buf);
}

QString message(int n, const QString& ini)
{
    return narrowed(LoadLangString(n, ini));
}

// The message at base + value for a value of the set, else a blank.
QString named(int base, int value, int count, const QString& ini)
{
    return value >= 0 && value < count ? message(base + value, ini) : narrowed(QString());
}

QString TextSink::message(int n, const QString& ini)
{
    auto it = m_messages.constFind(n);
    if (it == m_messages.cend())
        it = m_messages.insert(n, xoq::message(n, ini));
    return *it;
}

void line(TextSink& out, int msg, const QString& ini, std::initializer_list<FmtArg> args)
{
    out.put(FormatLang(out.message(msg, ini), args));
}

void writeHeader(const CQevPileInfo& h, TextSink& out, const QString& ini)
{
    using T = CQevPileInfo;
    line(out, 93, ini, {T::FieldText(h.m_szVersion)});
    line(out, 94, ini, {T::FieldText(h.m_szProjectName)});
    line(out, 95, ini, {T::FieldText(h.m_szPileNo)});
    line(out, 97, ini, {h.m_szEvaluation[0] == '\0' ? message(96, ini) : narrowed(T::FieldText(h.m_szEvaluation))});
    line(out, 98, ini, {named(148, h.m_nIntegrityClass, 4, ini)});
    line(out, 99, ini, {T::FieldText(h.m_szPourDate)});
    line(out, 100, ini, {T::FieldText(h.m_szTestDate)});
    line(out, 101, ini, {h.m_nPileType == 7 ? T::FieldText(h.m_szOtherPileType) : named(0, h.m_nPileType, 7, ini)});
    line(out, 102, ini, {int(h.m_nDiameter)});
    line(out, 103, ini, {h.m_fLength});
    line(out, 104, ini, {int(h.m_nVelocity)});
    line(out, 105, ini, {int(h.m_nSamples)});
    line(out, 106, ini, {h.m_fInterval});
    line(out, 109, ini, {message(h.m_nTriggerMode == 0 ? 107 : 108, ini)});
    line(out, 110, ini, {named(144, h.m_nAnalogFilter, 4, ini)});
    line(out, 111, ini, {named(19, h.m_nSensorType, 3, ini)});
    line(out, 112, ini, {h.m_fSensitivity});
    line(out, 113, ini, {int(h.m_nGain)});
    line(out, 114, ini, {named(28, h.m_nTriggerLevel, 3, ini)});
    line(out, 115, ini, {int(h.m_nDelayPoints)});
    line(out, 116, ini, {int(h.m_nBlowCount)});
    line(out, 119, ini,
         {h.m_nCurWave >= 0 ? narrowed(FormatLang(message(118, ini), {int(h.m_nCurWave) + 1})) : message(117, ini)});
    line(out, 122, ini, {message(h.m_nIntegrate == 0 ? 120 : 121, ini)});
    line(out, 123, ini, {int(h.m_nSmoothPoints)});
    // A filter kind outside the three has no name: its lines are left out.
    switch (h.m_nFilterType) {
    case 0:
        line(out, 127, ini, {message(11, ini)});
        line(out, 128, ini, {h.m_fHighCut});
        break;
    case 1:
        line(out, 127, ini, {message(12, ini)});
        line(out, 128, ini, {h.m_fLowCut});
        break;
    case 2:
        line(out, 127, ini, {message(13, ini)});
        line(out, 129, ini, {h.m_fLowCut, h.m_fHighCut});
        break;
    default:
        break;
    }
    if (h.m_fAmpFactor > 1.0f) {
        const int kind = h.m_nAmpType == 0 ? 130 : h.m_nAmpType == 1 ? 131 : 221;
        line(out, 132, ini, {message(kind, ini)});
        line(out, 133, ini, {h.m_fAmpFactor});
        line(out, 134, ini, {h.m_fAmpStart});
    }
    line(out, 135, ini, {int(h.m_nRotation)});
}

void writeWave(const CPileData& w, TextSink& out, const QString& ini)
{
    line(out, 139, ini, {w.m_fHeadTime});
    line(out, 140, ini, {w.m_fHorzRatio});
    line(out, 141, ini, {w.m_fToeTime});
    line(out, 142, ini, {w.m_fDisplayFactor});
    line(out, 143, ini, {});
    // "%-.5f" per sample; to_chars gives printf's digits in the C locale without parsing the
    // format a thousand times per wave, and the digits need no code-page conversion.
    const int n = w.usableSamples();
    QByteArray samples;
    samples.reserve(qsizetype(n) * 12);
    char buf[64];
    for (int i = 0; i < n; ++i) {
        const auto r = std::to_chars(buf, buf + sizeof buf, double(w.m_arrSamples[size_t(i)]), std::chars_format::fixed, 5);
        samples.append(buf, qsizetype(r.ptr - buf));
        samples.append('\n');
    }
    out.putNarrow(samples);
}

}

bool CQevPileInfo::WriteText(QIODevice* out, const QString& langIni) const
{
    TextSink sink(out);
    writeHeader(*this, sink, langIni);
    return sink.ok();
}

bool CPileData::WriteText(QIODevice* out, const QString& langIni) const
{
    TextSink sink(out);
    writeWave(*this, sink, langIni);
    return sink.ok();
}

bool CQevFile::ExportText(QIODevice* out, const QString& langIni) const
{
    TextSink sink(out);
    writeHeader(m_Header, sink, langIni);
    const int c = std::max<int16_t>(m_Header.m_nCurWave, 0);
    const int n = int(std::min({size_t(std::max<int16_t>(m_nWaves, 0)), m_arrRaw.size(), m_arrProcessed.size()}));
    const QString processedTitle = QStringLiteral("\n处理后的波形数据\n");
    const QString rawTitle = QStringLiteral("\n\n原始波形数据\n");
    if (m_bExportAllWaves) {
        if (m_bExportProcessed) {
            sink.put(processedTitle);
            for (int i = 0; i < n; ++i) {
                sink.put(FormatC("\n\n第%d道:\n", {i + 1}));
                writeWave(m_arrProcessed[size_t(i)], sink, langIni);
            }
        }
        if (m_bExportRaw) {
            sink.put(rawTitle);
            for (int j = 0; j < n; ++j) {
                sink.put(FormatC("\n\n第%d道:\n", {j + 1}));
                writeWave(m_arrRaw[size_t(j)], sink, langIni);
            }
        }
    } else if (c < n) {
        if (m_bExportProcessed) {
            sink.put(processedTitle);
            writeWave(m_arrProcessed[size_t(c)], sink, langIni);
        }
        if (m_bExportRaw) {
            sink.put(rawTitle);
            writeWave(m_arrRaw[size_t(c)], sink, langIni);
        }
    }
    return sink.ok();
}

}

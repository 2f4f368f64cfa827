// Defect marks of the pile header and the conversions between travel time and depth.
#include "QevPileInfo.h"

#include "common/LangTable.h"
#include "common/TextFormat.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace xoq {

// With a velocity of 4000 and a length of 10, mode 0 turns the time 5 into the depth 10, mode 1
// turns 10 back into 5, and every other mode takes x as the time over the full length and gives
// the velocity, 4000 for 5.
float CQevPileInfo::ConvertByVelocity(float x, int16_t mode) const
{
    // A zero divisor gives 0: no caller has a meaningful answer for it.
    const double v = m_nVelocity;
    switch (mode) {
    case 0:
        return float(double(x) * v / 2000.0);
    case 1:
        return v == 0.0 ? 0.0f : float(double(x) * 2000.0 / v);
    default:
        return x == 0.0f ? 0.0f : float(double(m_fLength) * 2000.0 / double(x));
    }
}

void CQevPileInfo::ToggleFlaw(CFlaw mark)
{
    // Positions are compared as times, so the depth tolerance of 0.1 is converted first: at 4000
    // it is 0.05. With a velocity of 0 it is 0 and only an equal position matches.
    const float tolerance = ConvertByVelocity(0.1f, 1);
    const size_t n = std::min(m_Flaws.size(), size_t(std::max<int16_t>(m_nFlawCount, 0)));
    for (size_t i = 0; i < n; ++i) {
        CFlaw& f = m_Flaws[i];
        // The first mark within the tolerance decides: the same type and severity removes it,
        // otherwise it takes the new ones but keeps its own position.
        if (std::fabs(f.m_fPosition - mark.m_fPosition) <= tolerance) {
            if (f.m_nType == mark.m_nType && f.m_nSeverity == mark.m_nSeverity) {
                m_Flaws.erase(m_Flaws.begin() + qsizetype(i));
                --m_nFlawCount;
            } else {
                f.m_nType = mark.m_nType;
                f.m_nSeverity = mark.m_nSeverity;
            }
            return;
        }
    }
    m_Flaws.push_back(mark);
    ++m_nFlawCount;
}

void CQevPileInfo::SortFlaws()
{
    // Only the counted marks are sorted, by rising position; a negative count sorts nothing.
    const size_t n = std::min(m_Flaws.size(), size_t(std::max<int16_t>(m_nFlawCount, 0)));
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i; j < n; ++j)
            if (m_Flaws[j].m_fPosition < m_Flaws[i].m_fPosition)
                std::swap(m_Flaws[i], m_Flaws[j]);
}

QString CQevPileInfo::NoFlawSentence()
{
    return QStringLiteral("No apparent velocity reflection detected. Pile integrity acceptable.");
}

void CQevPileInfo::GetFlawDescription(int16_t decimals, const QString& langIni)
{
    const LangTableSnapshot table(langIni);  // one reading of the file for every defect
    // The doubled percent sign survives this first formatting, so 2 decimals give the format
    // "%-.2fm".
    const QString depthFormat = FormatC("%%-.%dfm", {int(decimals)});
    const QByteArray depthFormatBytes = depthFormat.toUtf8();
    QString sentence;
    const size_t n = std::min(m_Flaws.size(), size_t(std::max<int16_t>(m_nFlawCount, 0)));
    for (size_t i = 0; i < n; ++i) {
        const CFlaw& f = m_Flaws[i];
        // A name outside its set stays empty rather than borrowing a neighbouring message.
        const QString severity =
            f.m_nSeverity >= 0 && f.m_nSeverity <= 2 ? table.message(152 + f.m_nSeverity) : QString();
        const QString type = f.m_nType >= 0 && f.m_nType <= 6 ? table.message(155 + f.m_nType) : QString();
        const QString depth = FormatC(depthFormatBytes.constData(), {ConvertByVelocity(f.m_fPosition, 0)});
        // Message 136 opens the text, 137 adds each further defect.
        sentence += FormatLang(table.message(i == 0 ? 136 : 137), {depth, severity, type});
    }
    if (sentence.size() > 100)
        sentence.truncate(99);
    // Comes after the cut, so message 138 goes in at its full length.
    if (m_nFlawCount < 1)
        sentence = table.message(138);
    SetField(m_szEvaluation, sentence);
}

QString CQevPileInfo::GetFlawDepthText() const
{
    // Marks with a negative type are left out; without marks the text is empty.
    QStringList parts;
    const size_t n = std::min(m_Flaws.size(), size_t(std::max<int16_t>(m_nFlawCount, 0)));
    for (size_t i = 0; i < n; ++i)
        if (m_Flaws[i].m_nType >= 0)
            parts << FormatC("%.3f", {m_Flaws[i].m_fPosition});
    return parts.join(QLatin1Char(','));
}

float CQevPileInfo::GetMaxFlawPosition() const
{
    // -1 tells a pile without marks apart from one whose mark lies at 0.
    if (m_nFlawCount < 1)
        return -1.0f;
    float mx = 0.0f;
    const size_t n = std::min(m_Flaws.size(), size_t(m_nFlawCount));
    for (size_t i = 0; i < n; ++i)
        mx = std::max(mx, m_Flaws[i].m_fPosition);
    return mx;
}

}

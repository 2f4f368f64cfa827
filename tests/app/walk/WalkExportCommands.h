#pragma once
// The exports as steps, each through the window's router with its dialogs answered as the
// step says: Print to Bitmaps, Generate Bitmaps, Export Text, Print to PDF, the English and
// the Chinese Word report, the summary workbook and the two other makers' formats. Each may
// write its own files only, into the folder the program's export rule gives (ExportBaseOf and
// the export's own naming functions), and nothing else; the files it may write are those
// names in that folder as the document stood before the command and as it stands after it
// (a save the command asked for may have given the pile a file).
#include "WalkCommandKit.h"
#include "output/OutputCommands.h"
#include "output/export/BmpToWordDialog.h"
#include "output/export/PageBitmaps.h"
#include "output/export/TextExport.h"
#include "output/export/TxtDlg.h"
#include "output/print/ExportBase.h"
#include "output/print/PrintSequence.h"
#include "output/reports/SummaryWorkbook.h"
#include "output/reports/WordReportSupport.h"
#include "platform/CtrlId.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QRegularExpression>

namespace xoqtest::walk {

// The names an export may write in one folder.
struct ExportFiles {
    QString folder;
    QString pattern; // a regular expression for the whole file name
};

class NoBitmapsIntoWord : public CBmpToWordQuestion {
public:
    bool Ask(QWidget*) override { return false; }
};

// The print dialog taking what it proposes: every page into the file its field holds.
class PrintAsProposed : public CPrintDialogs {
public:
    bool Print(QPrinter&, CPrintInfo& info, QWidget*) override
    {
        info.m_nFromPage = info.m_nToPage = 0;
        return true;
    }
    void Preview(QPrinter&, const std::function<void(QPrinter*)>&, QWidget*) override {}
};

struct ExportStep : WalkCommand {
    enum class Kind { PrintBitmaps, GenerateBitmaps, Text, Pdf, WordEnglish, WordChinese, Summary, Sss, Prt };
    Kind kind;
    bool allPiles = false; // Export Text: every valid pile, else the pile shown
    QStringList picks;     // the folder chosen (Generate Bitmaps, Export Text); empty: Cancel
    std::vector<WalkAnswer> answers;

    explicit ExportStep(const WalkModel&)
        : kind(*rc::gen::element(Kind::PrintBitmaps, Kind::GenerateBitmaps, Kind::Text, Kind::Pdf,
                                 Kind::WordEnglish, Kind::WordChinese, Kind::Summary, Kind::Sss, Kind::Prt))
        , allPiles(*rc::gen::arbitrary<bool>())
        , answers(genAnswers())
    {
        if (choosesFolder())
            picks = *rc::gen::weightedElement<QStringList>(
                {{3, QStringList{"A"}}, {3, QStringList{"B"}}, {3, QStringList{"C"}}, {1, QStringList{}}});
    }
    ExportStep(Kind k, QStringList folder = {}, bool all = false, std::vector<WalkAnswer> a = {})
        : kind(k)
        , allPiles(all)
        , picks(std::move(folder))
        , answers(std::move(a))
    {
    }
    bool choosesFolder() const { return kind == Kind::GenerateBitmaps || kind == Kind::Text; }
    static const char* kindName(Kind k)
    {
        switch (k) {
        case Kind::PrintBitmaps: return "Print to Bitmaps";
        case Kind::GenerateBitmaps: return "Generate Bitmaps";
        case Kind::Text: return "Export Text";
        case Kind::Pdf: return "Print to PDF";
        case Kind::WordEnglish: return "Word report";
        case Kind::WordChinese: return "Chinese Word report";
        case Kind::Summary: return "Summary Table";
        case Kind::Sss: return "Data Conversion .SSS";
        case Kind::Prt: return "Data Conversion .PRT";
        }
        return "";
    }
    CommandId id() const
    {
        switch (kind) {
        case Kind::PrintBitmaps: return ID_PRINT_TO_BITMAPS;
        case Kind::GenerateBitmaps: return ID_GENERATE_BITMAPS;
        case Kind::Text: return ID_EXPORT_TEXT_FILES;
        case Kind::Pdf: return ID_FILE_PRINT;
        case Kind::WordEnglish: return ID_EXPORT_WORD_FILES;
        case Kind::WordChinese: return ID_OUTPUT_TO_WORD;
        case Kind::Summary: return ID_SUMMARY_TABLE;
        case Kind::Sss: return ID_DATA_CONVERSION_1;
        case Kind::Prt: return ID_DATA_CONVERSION_2;
        }
        return 0;
    }
    std::string text() const
    {
        std::string t = std::string("Export(") + kindName(kind);
        if (kind == Kind::Text)
            t += allPiles ? ", every valid pile" : ", the pile shown";
        return t + ")" + (choosesFolder() ? showPicks(picks) : std::string()) + showAnswers(answers);
    }

    static ExportFiles filesOf(const QString& base, const QString& suffixPattern)
    {
        const QFileInfo b(base);
        return {QDir::cleanPath(b.absolutePath()), QRegularExpression::escape(b.fileName()) + suffixPattern};
    }
    // Where the export's files go and what they are called, as the document stands now.
    std::vector<ExportFiles> rules(const WalkSession& s) const
    {
        const CXoqDoc& d = s.doc();
        const auto chosen = [&]() -> QString {
            return picks.isEmpty() ? QString() : s.world.abs(picks.front());
        };
        switch (kind) {
        case Kind::PrintBitmaps:
            return {filesOf(PageBitmapBase(d), QStringLiteral("-P\\d+\\.bmp"))};
        case Kind::Pdf:
            return {filesOf(ExportBaseOf(d, ExportScope::Project).Path(), QStringLiteral("\\.pdf"))};
        case Kind::WordEnglish:
        case Kind::WordChinese: {
            // The report's file, or the one its name takes once that is taken.
            const QString label =
                kind == Kind::WordEnglish ? QStringLiteral("Report") : QStringLiteral("检测报告");
            QString path = WordReportPath(d, label);
            path.chop(int(QStringLiteral(".docx").size()));
            while (path.endsWith(QStringLiteral("-1")))
                path.chop(2);
            return {filesOf(path, QStringLiteral("(-1)*\\.docx"))};
        }
        case Kind::Summary: {
            QString path = SummaryWorkbookPath(d);
            path.remove(QRegularExpression(QStringLiteral("(\\(\\d+\\))?\\.xlsx$")));
            return {filesOf(path, QStringLiteral("(\\(\\d+\\))?\\.xlsx"))};
        }
        case Kind::GenerateBitmaps: {
            if (chosen().isEmpty())
                return {};
            const QString dir =
                d.m_nProjectState != NoProject ? chosen() + u'/' + BitmapProjectName(d) : chosen();
            return {{QDir::cleanPath(dir), QStringLiteral(".+-\\d+\\.bmp")}};
        }
        case Kind::Text:
            if (chosen().isEmpty())
                return {};
            return {{QDir::cleanPath(TextExportFolder(chosen(), &d.m_Project)), QStringLiteral(".+\\.txt")}};
        case Kind::Sss:
        case Kind::Prt: {
            // Beside each pile file the project lists, and the pile shown's.
            QStringList piles = s.entryFilesNow();
            if (!ExportPileFile(d).isEmpty())
                piles << ExportPileFile(d);
            std::vector<ExportFiles> out;
            const QString suffix =
                kind == Kind::Sss ? QStringLiteral("(-\\d\\d)?\\.SSS") : QStringLiteral("(-\\d\\d)?\\.PRT");
            for (const QString& p : piles)
                out.push_back(filesOf(ExportBaseOfFile(p).Path(), suffix));
            return out;
        }
        }
        return {};
    }
    // The files of the world the rules name.
    static QStringList named(const std::vector<ExportFiles>& rules)
    {
        QStringList out;
        for (const ExportFiles& r : rules) {
            const QRegularExpression re(QRegularExpression::anchoredPattern(r.pattern));
            for (const QFileInfo& f : QDir(r.folder).entryInfoList(QDir::Files | QDir::Hidden))
                if (re.match(f.fileName()).hasMatch())
                    out << QDir::cleanPath(f.absoluteFilePath());
        }
        return out;
    }

    void run(const WalkModel&, WalkSession& s) const override
    {
        if (!s.enabled(id()))
            return s.skipped(text(), QStringLiteral("disabled"));
        WalkStep step{text(), answers, choosesFolder() ? picks : QStringList{}};
        step.expect = [](WalkExpect& e) { e.sampledRowFirst(); };
        const std::vector<ExportFiles> before = rules(s);
        const WalkSession* session = &s;
        step.consented = [this, session, before] {
            QStringList files = named(before);
            files << named(rules(*session));
            return files;
        };
        RegisterOutputCommands();
        NoBitmapsIntoWord noWord;
        PrintAsProposed asProposed;
        CBmpToWordQuestion* oldQuestion = setBmpToWordQuestion(&noWord);
        CPrintDialogs* oldDialogs = setPrintDialogs(&asProposed);
        QPrinter& printer = ApplicationPrinter();
        if (kind == Kind::Pdf) {
            // The printer holds no file of the user's choosing: the job's file is proposed.
            printer.setOutputFileName(QString());
            printer.setOutputFormat(QPrinter::PdfFormat);
        }
        s.views().answerWith([this](QDialog* d) {
            if (!dynamic_cast<CTxtDlg*>(d))
                return false;
            const int range = allPiles ? CTxtDlg::IDC_ALL_PILES : CTxtDlg::IDC_CURRENT_PILE;
            if (auto* b = findControlAs<QAbstractButton>(d, range))
                b->click();
            if (auto* b = findControlAs<QAbstractButton>(d, 1))
                b->click();
            return true;
        });
        s.step(step, [&] { s.views().run(id()); });
        s.views().answerWith({});
        setPrintDialogs(oldDialogs);
        setBmpToWordQuestion(oldQuestion);
    }
    void show(std::ostream& os) const override { os << text(); }
};

}

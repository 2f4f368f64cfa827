// Every dialog and form of the program, built offscreen with the installed fonts and the
// language tables, shows each of its texts whole: no label, button, check box, radio button or
// group title is narrower (or, when it wraps, lower) than its text with the style's indicator
// and margins; no text runs into another control; labels stand centred on the edit they name;
// the focus moves through the controls in the order of the dialog's template; Enter and Esc
// do what they do in every desktop dialog. One row of kForms per dialog.
#include "AddDlg.h"
#include "DlgBatch.h"
#include "DlgRemove.h"
#include "InfoView.h"
#include "MarkDialogs.h"
#include "ByteWriter.h"
#include "PileFixture.h"
#include "acquisition/SampleParaDlg.h"
#include "acquisition/SampleProgDlg.h"
#include "app/AboutDlg.h"
#include "app/CalparaDlg.h"
#include "app/ComInfoDlg.h"
#include "app/StatistDlg.h"
#include "app/XoqApp.h"
#include "app/XoqDoc.h"
#include "common/LangTable.h"
#include "output/export/BmpToWordDialog.h"
#include "output/export/TransferDlg.h"
#include "output/export/TxtDlg.h"
#include "output/print/PrintSetSheet.h"
#include "platform/CtrlId.h"
#include "platform/Prompt.h"
#include "processing/dialogs/HongDlg.h"
#include "processing/dialogs/StepDialogs.h"
#include "render/Fonts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QStyleOptionTitleBar>
#include <QTest>
#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

using namespace xoq;

namespace {

struct Language {
    const char* name;
    const char* uiId;  // the interface language the template texts follow
    const char* ini;   // the language table
};

const Language kEnglish{"English", "1033", ":/lang/1033/Language_Eng.ini"};
const Language kChinese{"Chinese", "2052", ":/lang/2052/Language_Ch.ini"};

// A built form: what keeps it alive and the widget whose controls are checked.
struct Built {
    std::shared_ptr<void> keep;
    QWidget* root = nullptr;
};

template <typename Dlg, typename... Args>
Built dialog(Args&&... args)
{
    auto dlg = std::make_shared<Dlg>(std::forward<Args>(args)...);
    dlg->show();
    return {dlg, dlg.get()};
}

// The information area on a document with a pile, as the program shows it.
// gps, when given, is the GPS block of the pile's header.
Built infoArea(bool providedLength, const QByteArray& gps = QByteArray())
{
    struct Info {
        std::unique_ptr<CXoqDoc> doc = std::make_unique<CXoqDoc>();
        std::unique_ptr<CInfoView> view = std::make_unique<CInfoView>();
        ~Info() { view.reset(); }
    };
    auto info = std::make_shared<Info>();
    info->doc->m_Settings.m_bShowGivenLength = providedLength ? 1 : 0;
    info->doc->AddView(info->view.get());
    info->view->resize(1280, 200);
    info->view->show();
    info->view->OnInitialUpdate();
    info->doc->m_PileFile = xoqtest::makePile(2, 256);
    if (!gps.isEmpty()) {
        CQevPileInfo& h = info->doc->m_PileFile.m_Header;
        h.m_nVersionCode = 2;
        std::memcpy(h.m_Gps, gps.constData(), std::min<size_t>(sizeof h.m_Gps, size_t(gps.size())));
    }
    info->doc->m_nPileState = PileOnDisk;
    info->doc->m_nCurChannel = 0;
    info->doc->UpdateAllViews(nullptr);
    return {info, info->view->Form()};
}

// The print setup sheet with one of its pages in front, as the Print Setup command opens it.
Built printSetup(const QString& ini, int page)
{
    const int languageFlag = ini.contains(QStringLiteral("_Ch")) ? 0 : 1;
    auto sheet = std::make_shared<CPrintSetSheet>(LoadLangString(208, ini), ini, languageFlag);
    sheet->show();
    sheet->SetActivePage(page);
    return {sheet, sheet.get()};
}

struct FormCase {
    const char* name;
    std::function<Built(const QString& ini)> make;
    // Labels and the edits they name, where the template pairs them.
    std::vector<std::pair<int, int>> labelEdits;
    // The template's control order of the controls that take the focus; empty where the
    // template gives none.
    std::vector<int> tabOrder;
    // Controls that the template makes multi-line.
    std::vector<int> multiLine;
    // The button Enter presses from a control that is no push button.
    int defaultButton = 1;
};

const FormCase kForms[] = {
    {"Options", [](const QString& ini) { return dialog<CCalparaDlg>(ini, 1); },
     {{1330, 1253}, {1332, 1301}, {1333, 1302}, {1479, 1480}},
     {1027, 1028, 1299, 1300, 1029, 1030, 1034, 1035, 1031, 1032, 1033, 1086, 1253, 1281, 1282, 1085,
      1295, 1087, 1298, 1301, 1302, 1, 2, 1303, 1315, 1317, 1480, 1481, 1494},
     {1034, 1035, 1295, 1298}},
    {"ProjectInformation", [](const QString& ini) { return dialog<CDIALOGCOMINFO>(ini); },
     {{1338, 1041}, {1339, 1029}, {1340, 1042}, {1341, 1030}, {1342, 1031}, {1343, 1068}, {1359, 1033},
      {1321, 1034}, {1345, 1035}, {1346, 1036}, {1347, 1051}, {1348, 1050}, {1349, 1039}, {1350, 1037},
      {1351, 1052}, {1352, 1053}, {1353, 1054}, {1354, 1055}, {1355, 1040}, {1356, 1069}, {1357, 1038},
      {1358, 1044}, {1360, 1046}, {1361, 1047}, {1362, 1048}, {1363, 1049}, {1364, 1058}, {1365, 1070},
      {1366, 1171}, {1367, 1045}, {1368, 1056}, {1369, 1012}, {1370, 1043}, {1371, 1104}, {1372, 1061},
      {1373, 1014}, {1374, 1114}},
     {1041, 1029, 1042, 1030, 1031, 1068, 1034, 1035, 1036, 1051, 1050, 1039, 1037, 1052, 1053, 1054,
      1055, 1040, 1069, 1038, 1044, 1033, 1046, 1047, 1048, 1049, 1058, 1070, 1045, 1056, 1012, 1043,
      1104, 1061, 1014, 1083, 1084, 1, 2, 1114, 1171, 1290},
     {1372}},
    {"Statistics", [](const QString& ini) { return dialog<CStatistDlg>(ini); },
     {{1338, 1087}, {1389, 1088}, {1390, 1089}, {1391, 1090}, {1355, 1091}, {1356, 1092}, {1357, 1093},
      {1358, 1094}, {1394, 1095}, {1395, 1096}, {1396, 1097}, {1397, 1098}, {1398, 1099}, {1399, 1100},
      {1401, 1101}, {1402, 1104}, {1403, 1102}, {1404, 1103}},
     {1087, 1088, 1089, 1090, 1091, 1092, 1093, 1094, 1095, 1096, 1097, 1098, 1099, 1100, 1101, 1104,
      1102, 1103, 1113},
     {}, 1113},
    {"About", [](const QString&) { return dialog<CAboutDlg>(); }, {}, {}, {}},
    {"DefectsSetting", [](const QString& ini) { return dialog<CFlawDlg>(ini); }, {},
     {1109, 1108, 1110, 1111, 1113, 1112, 1292, 1054, 1055, 1056, 1, 2}, {1109, 1108}},
    {"Overlapping", [](const QString& ini) { return dialog<CAddDlg>(ini); }, {}, {}, {}},
    {"BatchProcess", [](const QString& ini) { return dialog<CDlgBatch>(ini); }, {}, {}, {1306, 1312}},
    {"RemoveFiles", [](const QString& ini) { return dialog<CDlgRemove>(ini); }, {}, {}, {}},
    {"InsertBitmapsToWord", [](const QString& ini) { return dialog<CBmpToWordDialog>(ini); }, {}, {}, {}},
    {"ExportTextFile", [](const QString& ini) { return dialog<CTxtDlg>(ini); }, {}, {1034, 1035, 1494, 1495, 1496, 1, 2}, {}},
    {"DataConversion", [](const QString& ini) { return dialog<CTransferDlg>(ini); }, {}, {1197, 1198, 1199, 1187, 1188, 1, 2}, {}},
    {"Smoothing", [](const QString& ini) { return dialog<CSmoothDlg>(ini); }, {}, {}, {}},
    {"Filter", [](const QString& ini) { return dialog<CFilterDlg>(ini); }, {}, {}, {}},
    {"Amplification", [](const QString& ini) { return dialog<CMagnifyDlg>(ini); }, {}, {}, {}},
    {"Rotation", [](const QString& ini) { return dialog<CRotationDlg>(ini); }, {}, {}, {}},
    {"PileToe", [](const QString& ini) { return dialog<CPileBottomDlg>(ini); }, {}, {}, {}},
    {"Wavelet", [](const QString& ini) { return dialog<CWaveDlg>(ini); }, {}, {}, {}},
    {"MacroDefinition", [](const QString&) { return dialog<CHongDlg>(); }, {}, {}, {}},
    {"SamplingParameters", [](const QString& ini) { return dialog<CSampleParaDlg>(ini); }, {{1405, 1291}, {1412, 1018}, {1417, 1196}, {1406, 1284}, {1415, 1106}, {1413, 1105}, {1416, 1287}, {1414, 1131}, {1409, 1021}, {1410, 1010}, {1411, 1011}, {1407, 1286}, {1408, 1288}}, {1291, 1018, 1196, 1284, 1106, 1105, 1287, 1131, 1021, 1010, 1011, 1286, 1288, 1285, 1, 2}, {}},
    {"SamplingProgress", [](const QString& ini) { auto box = std::make_shared<CSampleProgDlg>(nullptr, ini); box->m_strText = CSampleProgDlg::kSamplingText; box->CreateModeless(); return Built{box, box.get()}; }, {}, {}, {}, 2},
    // The area's layout is its own: the cross-section label names two edits, the spectrum
    // length's label stands above its list.
    {"InformationArea", [](const QString&) { return infoArea(false); },
     {{1338, 1253}, {1460, 1007}, {1343, 1001}, {1463, 1002}, {1462, 1020}, {1464, 1014}, {1467, 1114},
      {1486, 1487}, {1468, 1006}, {1316, 1013}, {1465, 1009}, {1412, 1018}, {1489, 1492}, {1469, 1174},
      {1383, 1041}, {1470, 1017}, {1473, 1175}, {1376, 1045}, {1377, 1046}, {1472, 1181}, {1471, 1032},
      {1474, 1047}},
     {}, {}},
    {"InformationAreaProvidedLength", [](const QString&) { return infoArea(true); }, {{1316, 1013}}, {}, {}},
    {"PrintSetupGeneral", [](const QString& ini) { return printSetup(ini, 0); },
     {{1421, 1209}, {1422, 1210}, {1423, 1211}, {1424, 1212}, {1425, 1213}, {1426, 1214}, {1434, 1230},
      {1435, 1233}, {1437, 1234}, {1429, 1220}, {1430, 1222}, {1386, 1224}, {1428, 1226}, {1431, 1228}},
     {}, {}},
    {"PrintSetupHeaderFooter", [](const QString& ini) { return printSetup(ini, 1); },
     {{1441, 1238}, {1439, 1236}, {1440, 1237}, {1443, 1241}, {1444, 1242}, {1445, 1244}, {1447, 1246},
      {1448, 1247}, {1449, 1249}, {1450, 1250}},
     {}, {}},
    {"PrintSetupHeaderInformation", [](const QString& ini) { return printSetup(ini, 2); },
     {{1451, 1252}, {1452, 1251}, {1453, 1253}}, {}, {}},
};

// --- Measuring.

QRect rectIn(const QWidget* w, const QWidget* root) { return QRect(w->mapTo(root, QPoint(0, 0)), w->size()); }

bool wraps(const QWidget* w) { return w->property("wordWrap").toBool(); }

QString controlText(const QWidget* w)
{
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w))
        return g->title();
    return QString();
}

QStyleOptionButton buttonOption(const QAbstractButton* b)
{
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.rect = b->rect();
    return opt;
}

// Where the control draws its text, in its own coordinates, or an empty rect when it shows
// all of it; `why` tells what does not fit.
struct Measure {
    QRect textRect;  // the drawn text with the indicator of a check box or radio button
    QString why;     // empty when the whole text shows
};

Measure measureLabel(const QLabel* l)
{
    const QFontMetrics fm(l->font());
    const int m = l->margin();
    const QRect cr = l->contentsRect().adjusted(m, m, -m, -m);
    const QString text = l->text();
    Measure r;
    if (wraps(l)) {
        const QRect br = fm.boundingRect(QRect(0, 0, cr.width(), 100000), int(l->alignment()) | Qt::TextWordWrap, text);
        if (br.width() > cr.width() || br.height() > cr.height())
            r.why = QStringLiteral("wrapped text %1x%2 in %3x%4").arg(br.width()).arg(br.height()).arg(cr.width()).arg(cr.height());
        r.textRect = QStyle::alignedRect(l->layoutDirection(), l->alignment(), br.size(), cr);
    } else {
        const QSize ts = fm.size(0, text);
        if (ts.width() > cr.width() || ts.height() > cr.height())
            r.why = QStringLiteral("text %1x%2 in %3x%4").arg(ts.width()).arg(ts.height()).arg(cr.width()).arg(cr.height());
        r.textRect = QStyle::alignedRect(l->layoutDirection(), l->alignment(), ts, cr);
    }
    return r;
}

Measure measureIndicatorButton(const QAbstractButton* b, bool radio)
{
    const QStyle* style = b->style();
    const QStyleOptionButton opt = buttonOption(b);
    const QFontMetrics fm(b->font());
    const QRect contents =
        style->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &opt, b);
    Measure r;
    QSize ts;
    if (wraps(b)) {
        const QRect br = fm.boundingRect(QRect(0, 0, contents.width(), 100000),
                                         Qt::AlignLeft | Qt::TextWordWrap | Qt::TextShowMnemonic, b->text());
        ts = br.size();
        if (br.width() > contents.width() || br.height() > contents.height())
            r.why = QStringLiteral("wrapped text %1x%2 in %3x%4 beside the indicator")
                        .arg(br.width()).arg(br.height()).arg(contents.width()).arg(contents.height());
    } else {
        ts = fm.size(Qt::TextShowMnemonic, b->text());
        const QSize need = style->sizeFromContents(radio ? QStyle::CT_RadioButton : QStyle::CT_CheckBox, &opt, ts, b);
        if (need.width() > b->width() || ts.height() > b->height())
            r.why = QStringLiteral("needs %1x%2 with the indicator, has %3x%4")
                        .arg(need.width()).arg(ts.height()).arg(b->width()).arg(b->height());
    }
    const QRect text = QStyle::alignedRect(b->layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter, ts, contents);
    r.textRect = QRect(QPoint(0, text.top()), QPoint(text.right(), text.bottom()));
    return r;
}

Measure measurePushButton(const QPushButton* b)
{
    // The style's own formula for a button around its text, without the least width some
    // styles give every button.
    const QStyle* style = b->style();
    const QStyleOptionButton opt = buttonOption(b);
    const QFontMetrics fm(b->font());
    const QSize ts = fm.size(Qt::TextShowMnemonic, b->text());
    int extra = style->pixelMetric(QStyle::PM_ButtonMargin, &opt, b) +
                2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, b);
    if (b->autoDefault() || b->isDefault())
        extra += 2 * style->pixelMetric(QStyle::PM_ButtonDefaultIndicator, &opt, b);
    Measure r;
    if (ts.width() + extra > b->width() || ts.height() > b->height())
        r.why = QStringLiteral("needs %1x%2 with the margins, has %3x%4")
                    .arg(ts.width() + extra).arg(ts.height()).arg(b->width()).arg(b->height());
    r.textRect = QStyle::alignedRect(b->layoutDirection(), Qt::AlignCenter, ts, b->rect());
    return r;
}

Measure measureGroupTitle(const QGroupBox* g)
{
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.text = g->title();
    opt.lineWidth = 1;
    opt.midLineWidth = 0;
    opt.textAlignment = g->alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    opt.rect = g->rect();
    const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
    const QFontMetrics fm(g->font());
    Measure r;
    const int tw = fm.horizontalAdvance(g->title());
    if (label.left() < 0 || label.left() + tw > g->width())
        r.why = QStringLiteral("title %1 wide from %2 in a box %3 wide").arg(tw).arg(label.left()).arg(g->width());
    return r;  // a title is drawn in the box's own frame, so it runs into nothing
}

// Text controls: labels, buttons and group titles with a text to show.
bool isTextControl(const QWidget* w)
{
    if (auto* l = qobject_cast<const QLabel*>(w))
        return !l->text().isEmpty() && l->pixmap().isNull();
    return (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QGroupBox*>(w)) && !controlText(w).isEmpty();
}

Measure measure(const QWidget* w)
{
    if (auto* l = qobject_cast<const QLabel*>(w))
        return measureLabel(l);
    if (auto* c = qobject_cast<const QCheckBox*>(w))
        return measureIndicatorButton(c, false);
    if (auto* r = qobject_cast<const QRadioButton*>(w))
        return measureIndicatorButton(r, true);
    if (auto* p = qobject_cast<const QPushButton*>(w))
        return measurePushButton(p);
    if (auto* g = qobject_cast<const QGroupBox*>(w))
        return measureGroupTitle(g);
    return {};
}

// The shown controls of root that carry an id (a widget's own inner parts carry none).
std::vector<QWidget*> controls(QWidget* root)
{
    std::vector<QWidget*> out;
    for (QWidget* w : root->findChildren<QWidget*>())
        if (ctrlId(w) >= 0 && w->isVisibleTo(root))
            out.push_back(w);
    return out;
}

QString describe(const QWidget* w)
{
    return QStringLiteral("control %1 \"%2\"").arg(ctrlId(w)).arg(controlText(w));
}

// --- The test.

struct FitParam {
    const FormCase* form;
    const Language* language;
};

class DialogTextFit : public ::testing::TestWithParam<FitParam> {
protected:
    ScriptedPrompt scripted;
    PromptGuard guard{&scripted};
    std::unique_ptr<CXoqApp> app;
    QByteArray savedUi;
    Built built;

    void SetUp() override
    {
        SetDisplayDpiY(96);
        InstallFontSubstitutes();
        savedUi = qgetenv("XOQ_UI_LANGUAGE");
        qputenv("XOQ_UI_LANGUAGE", GetParam().language->uiId);
        app = std::make_unique<CXoqApp>();
        app->m_strLanguageIni = QString::fromLatin1(GetParam().language->ini);
        built = GetParam().form->make(app->m_strLanguageIni);
        QApplication::processEvents();
        ASSERT_TRUE(built.root);
    }
    void TearDown() override
    {
        built = {};
        app.reset();
        if (savedUi.isNull())
            qunsetenv("XOQ_UI_LANGUAGE");
        else
            qputenv("XOQ_UI_LANGUAGE", savedUi);
        SetDisplayDpiY(0);
    }
    QString where() const
    {
        return QStringLiteral("%1 (%2): ").arg(QString::fromLatin1(GetParam().form->name),
                                               QString::fromLatin1(GetParam().language->name));
    }
};

TEST_P(DialogTextFit, TheFontsAreTheInstalledOnes)
{
    // The dialogs' face maps onto an installed one with Arial's metrics, and the Chinese
    // texts find a face with their characters.
    EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("Liberation Sans")));
    EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("WenQuanYi Micro Hei")));
}

TEST_P(DialogTextFit, EveryTextShowsWhole)
{
    int checked = 0;
    for (QWidget* w : controls(built.root)) {
        if (!isTextControl(w))
            continue;
        ++checked;
        const Measure m = measure(w);
        EXPECT_TRUE(m.why.isEmpty()) << qPrintable(where() + describe(w) + QStringLiteral(": ") + m.why);
    }
    EXPECT_GT(checked, 0) << qPrintable(where() + QStringLiteral("no text control found"));
}

TEST_P(DialogTextFit, NoTextRunsIntoAnotherControl)
{
    const std::vector<QWidget*> all = controls(built.root);
    for (QWidget* w : all) {
        if (!isTextControl(w) || qobject_cast<QGroupBox*>(w))
            continue;
        const Measure m = measure(w);
        const QRect text = m.textRect.translated(w->mapTo(built.root, QPoint(0, 0)));
        for (QWidget* other : all) {
            if (other == w || qobject_cast<QGroupBox*>(other) || other->isAncestorOf(w) || w->isAncestorOf(other))
                continue;
            EXPECT_FALSE(text.intersects(rectIn(other, built.root)))
                << qPrintable(where() + describe(w) + QStringLiteral(" runs into ") + describe(other));
        }
    }
}

// A dialog is wide enough for its whole caption in its title bar, laid out by the style for
// the buttons the window's own flags ask for (its icon and close button); the caption drawn
// in the application's font, bold, which stands in for the window manager's.
TEST_P(DialogTextFit, TheCaptionShowsWhole)
{
    QWidget* window = built.root->window();
    if (window != built.root || window->windowTitle().isEmpty())
        GTEST_SKIP() << "no window of its own";
    QFont font = QApplication::font();
    font.setBold(true);
    QStyleOptionTitleBar bar;
    bar.initFrom(window);
    bar.text = window->windowTitle();
    bar.fontMetrics = QFontMetrics(font);
    bar.titleBarFlags = window->windowFlags();
    bar.titleBarState = Qt::WindowActive;
    bar.subControls = QStyle::SC_All;
    bar.rect = QRect(0, 0, window->width(), window->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, window));
    const QRect label = window->style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarLabel, window);
    const int text = QFontMetrics(font).horizontalAdvance(window->windowTitle());
    EXPECT_GE(label.width(), text) << qPrintable(where() + QStringLiteral("caption \"") + window->windowTitle() +
                                                 QStringLiteral("\" %1 wide, the title bar of a window %2 wide leaves it %3")
                                                     .arg(text).arg(window->width()).arg(label.width()));
}

// A control in a group box stands inside its frame: clear of the frame's lines and of the
// title, which the style draws lower and taller than the templates' system did.
TEST_P(DialogTextFit, NoControlSitsOnAGroupsFrame)
{
    const std::vector<QWidget*> all = controls(built.root);
    for (QWidget* g : all) {
        auto* box = qobject_cast<QGroupBox*>(g);
        if (!box)
            continue;
        const QRect outer = rectIn(box, built.root);
        const QRect inside = box->contentsRect().translated(box->mapTo(built.root, QPoint(0, 0)));
        for (QWidget* w : all) {
            if (qobject_cast<QGroupBox*>(w) || w->isAncestorOf(box))
                continue;
            const QRect r = rectIn(w, built.root);
            if (!r.intersects(outer))
                continue;
            EXPECT_TRUE(inside.contains(r)) << qPrintable(where() + describe(w) + QStringLiteral(" sits on the frame of ") + describe(box))
                                            << ": " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height() << ", inside "
                                            << inside.x() << "," << inside.y() << " " << inside.width() << "x" << inside.height();
        }
    }
}

// A label's text and the control beside it keep this much room between them: closer, the text
// reads as touching the control's frame.
constexpr int kLabelClearance = 3;

TEST_P(DialogTextFit, LabelsKeepClearOfTheirNeighbours)
{
    std::vector<QLabel*> labels;
    for (QWidget* w : controls(built.root))
        if (auto* l = qobject_cast<QLabel*>(w); l && isTextControl(l))
            labels.push_back(l);
    // Where each neighbour is: a label by its drawn text, another control by its frame.
    std::vector<std::pair<QWidget*, QRect>> neighbours;
    for (QLabel* l : labels)
        neighbours.push_back({l, measure(l).textRect.translated(l->mapTo(built.root, QPoint(0, 0)))});
    for (QWidget* w : controls(built.root))
        if (!qobject_cast<QLabel*>(w) && !qobject_cast<QGroupBox*>(w))
            neighbours.push_back({w, rectIn(w, built.root)});
    for (QLabel* l : labels) {
        const QRect text = measure(l).textRect.translated(l->mapTo(built.root, QPoint(0, 0)));
        const QRect room = text.adjusted(-kLabelClearance, -kLabelClearance, kLabelClearance, kLabelClearance);
        for (const auto& [other, r] : neighbours) {
            if (other == l || other->isAncestorOf(l) || l->isAncestorOf(other))
                continue;
            EXPECT_FALSE(room.intersects(r)) << qPrintable(where() + describe(l) + QStringLiteral(" touches ") + describe(other))
                                             << ": text " << text.x() << "," << text.y() << " " << text.width() << "x"
                                             << text.height() << ", neighbour " << r.x() << "," << r.y() << " "
                                             << r.width() << "x" << r.height();
        }
    }
}

TEST_P(DialogTextFit, EveryListShowsEachOfItsItemsWhole)
{
    // The closed box shows the chosen item in its edit field; every item may be the chosen one.
    for (QWidget* w : controls(built.root)) {
        auto* c = qobject_cast<QComboBox*>(w);
        if (!c)
            continue;
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        opt.editable = c->isEditable();
        opt.rect = c->rect();
        const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
        for (int i = 0; i < c->count(); ++i) {
            const int tw = c->fontMetrics().horizontalAdvance(c->itemText(i));
            EXPECT_LE(tw, field.width()) << qPrintable(where() + describe(c) + QStringLiteral(": item \"") + c->itemText(i) +
                                                       QStringLiteral("\" %1 wide in a field %2 wide").arg(tw).arg(field.width()));
        }
    }
}

TEST_P(DialogTextFit, LabelsStandCentredOnTheirEdits)
{
    for (const auto& [labelId, editId] : GetParam().form->labelEdits) {
        auto* label = findControlAs<QLabel>(built.root, labelId);
        QWidget* edit = findControl(built.root, editId);
        ASSERT_TRUE(label && edit) << qPrintable(where()) << labelId << " " << editId;
        if (!label->isVisibleTo(built.root) || !edit->isVisibleTo(built.root) || label->text().isEmpty())
            continue;
        const QRect text = measure(label).textRect.translated(label->mapTo(built.root, QPoint(0, 0)));
        const QRect box = rectIn(edit, built.root);
        // Centres compared at twice the scale, so an odd height's half pixel counts.
        const int off = (text.top() + text.bottom()) - (box.top() + box.bottom());
        EXPECT_LE(std::abs(off), 2) << qPrintable(where() + describe(label)) << " stands " << off / 2.0
                                    << " px off the centre of control " << editId;
    }
}

TEST_P(DialogTextFit, TheMultiLineControlsWrap)
{
    for (int id : GetParam().form->multiLine) {
        QWidget* w = findControl(built.root, id);
        ASSERT_TRUE(w) << qPrintable(where()) << id;
        EXPECT_TRUE(wraps(w)) << qPrintable(where() + describe(w));
    }
}

TEST_P(DialogTextFit, TheFocusFollowsTheTemplateOrder)
{
    const std::vector<int>& order = GetParam().form->tabOrder;
    if (order.empty())
        GTEST_SKIP() << "the template gives no order";
    std::vector<int> expected;
    for (int id : order)
        if (QWidget* w = findControl(built.root, id); w && w->isVisibleTo(built.root))
            expected.push_back(id);
    // The chain itself: Qt lets only the checked button of a radio group take the focus by Tab.
    std::vector<int> chain;
    QWidget* w = built.root;
    do {
        w = w->nextInFocusChain();
        const int id = ctrlId(w);
        if (id >= 0 && built.root->isAncestorOf(w) && w->focusPolicy() != Qt::NoFocus && w->isVisibleTo(built.root))
            chain.push_back(id);
    } while (w != built.root && chain.size() < 1000);
    EXPECT_EQ(chain, expected) << qPrintable(where());
}

// --- Keys.

// Every dialog as the user drives it by keys: Tab walks its controls, Enter presses the push
// button that has the focus, and from any other control the dialog's default button; Esc
// cancels.
class DialogKeys : public DialogTextFit {};

// The control a focused widget belongs to (an edit inside a list box, say).
QWidget* owningControl(QWidget* w)
{
    while (w && ctrlId(w) < 0 && !w->isWindow())
        w = w->parentWidget();
    return w;
}

TEST_P(DialogKeys, EnterPressesTheFocusedButtonOrElseTheDefaultOneAndEscCancels)
{
    auto* dlg = qobject_cast<QDialog*>(built.root->window());
    if (!dlg)
        GTEST_SKIP() << "a pane of the main window, not a dialog";
    auto* defaultButton = findControlAs<QPushButton>(dlg, GetParam().form->defaultButton);
    ASSERT_TRUE(defaultButton) << qPrintable(where());
    // A press is noted and goes no further, so that the dialog stays as it is for the next key.
    const QList<QPushButton*> buttons = dlg->findChildren<QPushButton*>();
    QPushButton* pressed = nullptr;
    for (QPushButton* b : buttons)
        QObject::connect(b, &QPushButton::pressed, dlg, [&pressed, b] {
            pressed = b;
            b->blockSignals(true);
        });
    dlg->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg)) << qPrintable(where());
    QWidget* first = QApplication::focusWidget();
    ASSERT_TRUE(first && dlg->isAncestorOf(first)) << qPrintable(where());
    QWidget* w = first;
    int steps = 0;
    do {
        pressed = nullptr;
        QTest::keyClick(w, Qt::Key_Return);
        for (QPushButton* b : buttons)
            b->blockSignals(false);
        auto* button = qobject_cast<QPushButton*>(w);
        const QPushButton* expected = button ? button : defaultButton;
        EXPECT_EQ(pressed, expected) << qPrintable(where() + QStringLiteral("Enter on ") + describe(owningControl(w)) +
                                                   QStringLiteral(" pressed ") +
                                                   (pressed ? describe(pressed) : QStringLiteral("nothing")));
        ASSERT_TRUE(dlg->isVisible()) << qPrintable(where());
        QTest::keyClick(w, Qt::Key_Tab);
        w = QApplication::focusWidget();
        ASSERT_TRUE(w && dlg->isAncestorOf(w)) << qPrintable(where() + QStringLiteral("Tab left the dialog"));
    } while (w != first && ++steps < 200);
    EXPECT_LT(steps, 200) << qPrintable(where() + QStringLiteral("Tab never comes back to ") + describe(owningControl(first)));
    dlg->setResult(-1);
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_FALSE(dlg->isVisible()) << qPrintable(where());
    EXPECT_NE(dlg->result(), QDialog::Accepted) << qPrintable(where());
}

std::vector<FitParam> allParams()
{
    std::vector<FitParam> out;
    for (const FormCase& f : kForms)
        for (const Language* l : {&kEnglish, &kChinese})
            out.push_back({&f, l});
    return out;
}

void PrintTo(const FitParam& p, std::ostream* os) { *os << p.form->name << " in " << p.language->name; }

std::string paramName(const ::testing::TestParamInfo<FitParam>& info)
{
    return std::string(info.param.form->name) + "_" + info.param.language->name;
}

INSTANTIATE_TEST_SUITE_P(Forms, DialogTextFit, ::testing::ValuesIn(allParams()), paramName);
INSTANTIATE_TEST_SUITE_P(Forms, DialogKeys, ::testing::ValuesIn(allParams()), paramName);

// --- The information area at the first run's size.

// The GPS block of the newest header: UTC time as eight 16-bit values, the validity flag at 16,
// longitude at 24, latitude at 32, the longitude letter at 56 and the latitude letter at 57.
QByteArray gpsBlock(bool valid)
{
    xoqtest::ByteWriter w;
    w.u16(2024).u16(3).u16(2).u16(5).u16(6).u16(7).u16(8).u16(0);
    w.i32(valid ? 1 : 0).zeros(4).f64(116.25).f64(39.5).zeros(16);
    w.u8('E').u8('N').zeros(6);
    return w.bytes();
}

class InfoAreaAtFirstRun : public ::testing::Test {
protected:
    ScriptedPrompt scripted;
    PromptGuard guard{&scripted};
    QByteArray savedUi = qgetenv("XOQ_UI_LANGUAGE");

    void SetUp() override
    {
        SetDisplayDpiY(96);
        InstallFontSubstitutes();
    }
    void TearDown() override
    {
        if (savedUi.isNull())
            qunsetenv("XOQ_UI_LANGUAGE");
        else
            qputenv("XOQ_UI_LANGUAGE", savedUi);
        SetDisplayDpiY(0);
    }
};

// As high as the main window makes the area at the first run, in either language, with the
// GPS line of an invalid fix and with a valid one and its View Map button: 1280 pixels wide,
// the area needs no scroll bar and both groups are whole with their controls inside them; 1000
// pixels wide, narrower than the English form, it scrolls sideways only, and its horizontal
// scroll bar leaves the groups' rows, the GPS line and the button whole above it.
TEST_F(InfoAreaAtFirstRun, BothGroupsAndTheGpsLineAreWholeAt1280And1000Pixels)
{
    ASSERT_EQ(QApplication::primaryScreen()->logicalDotsPerInchX(), 96.0);
    for (const Language* language : {&kEnglish, &kChinese}) {
        for (bool valid : {false, true}) {
            for (int width : {1280, 1000}) {
                const std::string what = std::string(language->name) + (valid ? ", valid fix, " : ", invalid fix, ") +
                                         std::to_string(width) + " pixels";
                qputenv("XOQ_UI_LANGUAGE", language->uiId);
                CXoqApp app;
                app.m_strLanguageIni = QString::fromLatin1(language->ini);
                Built built = infoArea(true, gpsBlock(valid));
                QWidget* form = built.root;
                auto* scroll = qobject_cast<QScrollArea*>(form->parentWidget() ? form->parentWidget()->parentWidget() : nullptr);
                ASSERT_TRUE(scroll) << what;
                QWidget* view = scroll->parentWidget();
                view->resize(width, 150);
                QApplication::processEvents();
                if (width == 1280) {
                    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0) << what << ": form " << form->width() << " in " << view->width();
                }
                EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0) << what << ": form " << form->height() << " in " << view->height();
                const QRect visible = scroll->viewport()->rect();
                auto shown = [&](const QWidget* w) { return QRect(w->mapTo(scroll->viewport(), QPoint(0, 0)), w->size()); };
                for (int id : {int(CInfoView::IDC_PILE_GROUP), int(CInfoView::IDC_PROCESS_GROUP)}) {
                    QWidget* group = findControl(form, id);
                    ASSERT_TRUE(group) << what;
                    const QRect r = shown(group);
                    // Sideways the narrow area shows what it has room for.
                    const QRect across = width == 1280 ? r : QRect(visible.left(), r.top(), visible.width(), r.height());
                    EXPECT_TRUE(visible.contains(across)) << what << ", group " << id << ": " << r.x() << "," << r.y() << " "
                                                          << r.width() << "x" << r.height() << " in " << visible.width()
                                                          << "x" << visible.height();
                    for (QWidget* w : controls(group)) {
                        const QRect c(w->mapTo(group, QPoint(0, 0)), w->size());
                        EXPECT_TRUE(group->rect().contains(c)) << what << ": " << qPrintable(describe(w)) << " outside group " << id;
                    }
                }
                auto* gps = findControlAs<QLabel>(form, CInfoView::IDC_GPS);
                ASSERT_TRUE(gps) << what;
                ASSERT_FALSE(gps->text().isEmpty()) << what;
                const QRect line = shown(gps);
                EXPECT_TRUE(visible.contains(line)) << what << ": GPS line " << line.x() << "," << line.y() << " "
                                                    << line.width() << "x" << line.height() << " in " << visible.width()
                                                    << "x" << visible.height();
                EXPECT_TRUE(measure(gps).why.isEmpty()) << what << ": " << qPrintable(measure(gps).why);
                QWidget* map = findControl(form, CInfoView::IDC_VIEW_MAP);
                ASSERT_TRUE(map) << what;
                EXPECT_EQ(map->isVisibleTo(form), valid) << what;
                if (valid) {
                    const QRect button = shown(map);
                    EXPECT_TRUE(visible.contains(button)) << what << ": View Map at " << button.x() << "," << button.y()
                                                          << " " << button.width() << "x" << button.height() << " in "
                                                          << visible.width() << "x" << visible.height();
                    EXPECT_TRUE(measure(map).why.isEmpty()) << what << ": " << qPrintable(measure(map).why);
                }
            }
        }
    }
}

}

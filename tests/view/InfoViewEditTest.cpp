// Editing the descriptive pile data in the information area: what reaches the header, the
// modified flag and the undo history, the number checks and the messages.
#include "InfoViewFixture.h"

#include "common/Helpers.h"
#include "common/TextConvert.h"

#include <QDateEdit>

using namespace xoq;
using xoqtest::InfoFixture;

namespace {

const QString kNumberMessage = QStringLiteral("Please enter a number!");
const QString kDateMessage = QStringLiteral("The pouring date must be before the test date!");

// The pointer parameter loses the array size, so the width of 16 used for both date fields is
// passed along by hand.
QString dateText(const char* field) { return CQevPileInfo::FieldText(field, 16); }

}

TEST_F(InfoFixture, TextFieldsAreStoredUpToTheirWidth)
{
    loadWaves();
    const struct {
        int id;
        int limit;  // longest text stored
        // Points into the live header, so the table is built after the load and the loop reads
        // what the edit handler has just written.
        char* field;
        int width;
    } cases[] = {
        {1253, 49, header().m_szProjectName, 50},
        {1007, 19, header().m_szPileNo, 20},
        {1114, 19, header().m_szOtherPileType, 20},
    };
    for (const auto& c : cases) {
        // One byte for each letter: 49 letters in a field of 50 or 19 in a field of 20 leave the
        // last byte for the terminator.
        const QString fits(c.limit, u'a');
        edit(c.id)->setText(fits);
        EXPECT_EQ(CQevPileInfo::FieldText(c.field, c.width), fits) << c.id;
        EXPECT_EQ(doc->m_bPileModified, 1) << c.id;
        // Cleared so that the flag set by this row's accepted text does not carry over to the next
        // row.
        doc->m_bPileModified = 0;
        // One character more (the edit allows it) is not stored.
        edit(c.id)->setText(fits + u'b');
        EXPECT_EQ(CQevPileInfo::FieldText(c.field, c.width), fits) << c.id;
    }
    // Two-byte characters that fit in characters but not in bytes are cut at the width.
    edit(1007)->setText(QString(19, QChar(0x5E74)));
    // 19 characters of two bytes need 38 bytes, but the field has 19 besides the terminator. Nine
    // whole characters take 18 of them, and the tenth must not leave half a character behind.
    EXPECT_EQ(CQevPileInfo::FieldText(header().m_szPileNo), QString(9, QChar(0x5E74)));
    EXPECT_EQ(undoCount(), 0);
}

TEST_F(InfoFixture, AnAcquiredPileIsNotMarkedModified)
{
    loadWaves();
    // Set after the load, so the pile is the usual one and just its state differs from the other
    // tests.
    doc->m_nPileState = PileAcquired;
    edit(1253)->setText(QStringLiteral("Quay"));
    EXPECT_EQ(CQevPileInfo::FieldText(header().m_szProjectName), QStringLiteral("Quay"));
    EXPECT_EQ(doc->m_bPileModified, 0);
}

TEST_F(InfoFixture, DiameterFieldsCheckEveryKeystroke)
{
    loadWaves();
    QLineEdit* d = edit(1012);
    // QLineEdit::setText emits textChanged, so the handler runs at once, without the field losing
    // the focus.
    d->setText(QStringLiteral("650"));
    EXPECT_EQ(header().m_nDiameter, 650);
    EXPECT_EQ(doc->m_bPileModified, 1);

    // Each row starts from the stored 650, because the refusal before it has put that number back
    // into the edit.
    const struct {
        const char* typed;
        const char* message;
    } refused[] = {
        {"", "Please enter a number!"},
        {"-5", "Please enter a number!"},
        {"6a", "Please enter a number!"},
        {"6.5.1", "Please enter a number!"},
        {"65.5", "Please enter an integer."},  // a number, but not of the integer field
        {"70000", "Please enter an integer."},  // beyond the 16-bit field
    };
    for (const auto& c : refused) {
        // Drops the message of the row before. The list must then hold exactly one entry, so
        // writing 650 back into the edit may not raise a second message.
        scripted.clear();
        d->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(shown(), QStringList{QString::fromLatin1(c.message)}) << c.typed;
        EXPECT_EQ(header().m_nDiameter, 650) << c.typed;
        EXPECT_EQ(d->text(), QStringLiteral("650")) << c.typed;
    }
    edit(1280)->setText(QStringLiteral("300"));
    EXPECT_EQ(header().m_nDiameter2, 300);
    EXPECT_EQ(undoCount(), 0);
}

TEST_F(InfoFixture, ListsStoreTheirIndex)
{
    loadWaves();
    choose(1006, 1);
    EXPECT_EQ(header().m_nIntegrityClass, 1);
    choose(1014, 4);
    EXPECT_EQ(header().m_nPileType, 4);
    EXPECT_EQ(doc->m_bPileModified, 1);
    doc->m_bPileModified = 0;
    choose(1014, 4);  // the same index again changes nothing
    EXPECT_EQ(doc->m_bPileModified, 0);
    // List choices, like the descriptive texts, go straight into the header and take no snapshot.
    EXPECT_EQ(undoCount(), 0);
}

TEST_F(InfoFixture, DatesAreTakenWhenTheCalendarCloses)
{
    CQevFile f = xoqtest::makePile(1, 256);
    QString s = QStringLiteral("2010年05月06日");
    // Eight digits and three two-byte characters make 14 bytes, which fit the 16 of the field
    // together with the terminator.
    CStringToAnsi(s, f.m_Header.m_szPourDate, 16);
    s = QStringLiteral("2010年06月01日");
    CStringToAnsi(s, f.m_Header.m_szTestDate, 16);
    load(f);
    auto* pour = ctl<QDateEdit>(1001);
    auto* test = ctl<QDateEdit>(1002);

    // Typing into the picker alone stores nothing.
    pour->setDate(QDate(2010, 5, 20));
    EXPECT_EQ(dateText(header().m_szPourDate), QStringLiteral("2010年05月06日"));
    // Setting the date from code opens no calendar, so the handler for its closing is called
    // directly.
    view->OnCloseupPourDate();
    EXPECT_EQ(dateText(header().m_szPourDate), QStringLiteral("2010年05月20日"));
    EXPECT_EQ(doc->m_bPileModified, 1);

    // The same day as the test date is accepted; one day later is refused.
    pour->setDate(QDate(2010, 6, 1));
    view->OnCloseupPourDate();
    EXPECT_EQ(dateText(header().m_szPourDate), QStringLiteral("2010年06月01日"));
    pour->setDate(QDate(2010, 6, 2));
    view->OnCloseupPourDate();
    EXPECT_EQ(shown(), QStringList{kDateMessage});
    EXPECT_EQ(dateText(header().m_szPourDate), QStringLiteral("2010年06月01日"));
    // A refused date is also taken back in the picker, so that control and header keep showing the
    // same day.
    EXPECT_EQ(pour->date(), QDate(2010, 6, 1));

    scripted.clear();
    // The same rule from the other side: 31 May lies one day before the pouring date of 1 June, so
    // the test date returns to its stored 1 June.
    test->setDate(QDate(2010, 5, 31));
    view->OnCloseupTestDate();
    EXPECT_EQ(shown(), QStringList{kDateMessage});
    EXPECT_EQ(test->date(), QDate(2010, 6, 1));
    // A month and a day below ten are stored with a leading zero, as 01 and 09.
    test->setDate(QDate(2011, 1, 9));
    view->OnCloseupTestDate();
    EXPECT_EQ(dateText(header().m_szTestDate), QStringLiteral("2011年01月09日"));
    EXPECT_EQ(undoCount(), 0);
}

TEST_F(InfoFixture, StrengthGradeGoesIntoHeaderAndSettings)
{
    loadWaves();
    QComboBox* grade = combo(1487);
    grade->setCurrentIndex(6);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the test emits it itself. Entry 6 of the list is grade 35.
    emit grade->activated(6);
    EXPECT_EQ(header().m_nStrengthGrade, 35);
    EXPECT_EQ(doc->m_Settings.m_nStrengthGrade, 35);
    EXPECT_EQ(doc->m_bPileModified, 1);

    const struct {
        const char* typed;
        // The number the text starts with: 17x gives 17, and C5, which starts with a letter, gives
        // 0. No message is involved, unlike in the number fields.
        int stored;
    } cases[] = {{"42", 42}, {"C5", 0}, {"17x", 17}};
    for (const auto& c : cases) {
        grade->lineEdit()->setText(QString::fromLatin1(c.typed));
        // setText emits textChanged but not textEdited, so the signal of a typed change is sent by
        // hand with the new text.
        emit grade->lineEdit()->textEdited(grade->lineEdit()->text());
        EXPECT_EQ(header().m_nStrengthGrade, c.stored) << c.typed;
        EXPECT_EQ(doc->m_Settings.m_nStrengthGrade, c.stored) << c.typed;
    }
    // A stored grade below 1 shows as 20.
    doc->UpdateAllViews(nullptr);
    // Written behind the control's back; the box shows it after the next update.
    header().m_nStrengthGrade = 0;
    doc->UpdateAllViews(nullptr);
    EXPECT_EQ(text(1487), QStringLiteral("20"));
}

// The grade is an edit of its own: the Undo of an older step leaves it, its own Undo takes it.
TEST_F(InfoFixture, TheStrengthGradeTakesASnapshotFirst)
{
    loadWaves();
    const int16_t grade = header().m_nStrengthGrade;
    enterText(1009, QStringLiteral("4500"));  // a step that takes its snapshot
    ASSERT_EQ(undoCount(), 1);
    QComboBox* c = combo(1487);
    c->setCurrentIndex(6);
    emit c->activated(6);
    ASSERT_EQ(header().m_nStrengthGrade, 35);
    // Guards the test itself: had the loaded grade been 35 already, the choice would change
    // nothing and there would be no step to undo.
    ASSERT_NE(grade, 35);
    // The same grade again is no new step.
    emit c->activated(6);
    // One step for the velocity and one for the grade; the repeated signal adds none.
    EXPECT_EQ(undoCount(), 2);

    // The newest step goes first: the grade returns while the velocity stays at 4500. The second
    // Undo then brings back 4000.
    doc->m_pUndo->Undo(*doc);
    EXPECT_EQ(header().m_nStrengthGrade, grade);
    EXPECT_EQ(header().m_nVelocity, 4500);
    doc->m_pUndo->Undo(*doc);
    EXPECT_EQ(header().m_nVelocity, 4000);
    // Redo runs in the order of the edits, velocity first and grade second, and the box must
    // follow the header.
    doc->m_pUndo->Redo(*doc);
    doc->m_pUndo->Redo(*doc);
    EXPECT_EQ(header().m_nVelocity, 4500);
    EXPECT_EQ(header().m_nStrengthGrade, 35);
    EXPECT_EQ(text(1487), QStringLiteral("35"));
}

TEST_F(InfoFixture, PresetVelocityGoesIntoHeaderAndSettings)
{
    loadWaves();
    enterText(1492, QStringLiteral("3650"));
    EXPECT_EQ(header().m_nPresetVelocity, 3650);
    EXPECT_EQ(doc->m_Settings.m_nOriginalVelocity, 3650);
    EXPECT_EQ(doc->m_bPileModified, 1);
    // Here the whole text must be a number, so 36x is refused and the last stored value returns to
    // the edit, with header and settings fed by accepted input.
    enterText(1492, QStringLiteral("36x"));
    EXPECT_EQ(shown(), QStringList{kNumberMessage});
    EXPECT_EQ(text(1492), QStringLiteral("3650"));
    EXPECT_EQ(header().m_nPresetVelocity, 3650);
}

TEST_F(InfoFixture, PileLengthWithoutBlowsRecomputesTheSamplingInterval)
{
    CQevFile f = xoqtest::makePile(0, 1024);
    // Without blows there is no toe time to derive a velocity from, so a new length changes the
    // sampling interval instead.
    f.m_Header.m_nBlowCount = 0;
    f.m_Header.m_nSamples = 1024;
    f.m_Header.m_nDelayPoints = 0;
    f.m_Header.m_nVelocity = 4000;
    load(f, PileAcquired);
    enterText(1013, QStringLiteral("10"));
    // ((10 m x 2,000,000 / 4000 m/s + 5000) x 1.25) / 1024 = 12.2 -> 12 us
    EXPECT_EQ(header().m_fLength, 10.0f);
    EXPECT_EQ(header().m_fInterval, 12.0f);
    EXPECT_EQ(header().m_nVelocity, 4000);
    EXPECT_EQ(text(1018), QStringLiteral("12"));
    EXPECT_EQ(undoCount(), 0);

    // Pre-trigger samples count against the record: ((10 x 2,000,000 / 5000 + 5000) x 1.25)
    // / (1024 - 24) = 11.25 -> 11 us.
    header().m_nDelayPoints = -24;
    enterText(1009, QStringLiteral("5000"));
    EXPECT_EQ(header().m_nVelocity, 5000);
    EXPECT_EQ(header().m_fInterval, 11.0f);
}

TEST_F(InfoFixture, PileLengthWithBlowsRecomputesTheVelocity)
{
    const struct {
        int tens;
        // The toe stays at 4 ms, so 9.75 m x 2000 / 4 ms = 4875 m/s. With the tens option the last
        // digit is cut, not rounded up, which gives 4870.
        int velocity;
    } cases[] = {{0, 4875}, {1, 4870}};
    for (const auto& c : cases) {
        // Empties the history, so that the count of 1 below belongs to this row's edit alone.
        doc->m_pUndo->Clear();
        doc->m_Settings.m_bLockLengthVelocity = 0;
        doc->m_Settings.m_bVelocityToTens = c.tens;
        loadWaves();  // toe time 4 ms on every wave, 8 m, 4000 m/s
        const float interval = header().m_fInterval;
        enterText(1013, QStringLiteral("9.75"));
        EXPECT_EQ(header().m_fLength, 9.75f);
        EXPECT_EQ(header().m_nVelocity, c.velocity) << c.tens;
        EXPECT_EQ(text(1009), QString::number(c.velocity));
        EXPECT_EQ(header().m_fInterval, interval);
        EXPECT_EQ(undoCount(), 1);
        EXPECT_EQ(doc->m_bPileModified, 1);
        // 0 records the length as the value edited last; an edit of the velocity records 1.
        EXPECT_EQ(doc->m_nLastEdited, 0);
    }
    // The snapshot holds the state before the edit.
    doc->m_pUndo->Undo(*doc);
    EXPECT_EQ(header().m_fLength, 8.0f);
    EXPECT_EQ(header().m_nVelocity, 4000);
    EXPECT_EQ(text(1013), QStringLiteral("8"));
}

TEST_F(InfoFixture, LeavingAnUnchangedLengthDoesNothing)
{
    loadWaves();
    // Equal to the stored 8 m, so leaving the field takes no snapshot and sets no flag.
    enterText(1013, QStringLiteral("8"));
    EXPECT_EQ(undoCount(), 0);
    EXPECT_EQ(doc->m_bPileModified, 0);
    enterText(1013, QStringLiteral("8m"));
    EXPECT_EQ(shown(), QStringList{kNumberMessage});
    EXPECT_EQ(text(1013), QStringLiteral("8"));
    EXPECT_EQ(header().m_fLength, 8.0f);
    EXPECT_EQ(undoCount(), 0);
}

TEST_F(InfoFixture, VelocityWithBlowsRecomputesTheLength)
{
    doc->m_Settings.m_bLockLengthVelocity = 0;
    loadWaves();
    enterText(1009, QStringLiteral("4500"));
    // 4 ms x 4500 m/s / 2000 = 9.0 m
    EXPECT_EQ(header().m_nVelocity, 4500);
    EXPECT_FLOAT_EQ(header().m_fLength, 9.0f);
    EXPECT_EQ(doc->m_nLastEdited, 1);
    EXPECT_EQ(undoCount(), 1);
}

TEST_F(InfoFixture, LockedLengthAndVelocityMoveTheToesAndProcessAgain)
{
    doc->m_Settings.m_bLockLengthVelocity = 1;
    CQevFile f = xoqtest::makePile(3, 1024);
    // Smoothing makes the processed waves differ from the raw ones; otherwise the last check could
    // not tell that processing ran.
    f.m_Header.m_nSmoothPoints = 9;
    load(f);
    // Copied before the edit, because the reference is computed from the untouched pile with just
    // the velocity replaced.
    const CQevFile before = doc->m_PileFile;
    enterText(1009, QStringLiteral("5000"));
    EXPECT_EQ(header().m_nVelocity, 5000);
    EXPECT_EQ(header().m_fLength, 8.0f);
    // With both values locked the length stays at 8 m, so the toe has to move: 8 x 2000 / 5000 =
    // 3.2 ms instead of 4 ms.
    for (const CPileData& w : doc->m_PileFile.m_arrProcessed)
        EXPECT_FLOAT_EQ(w.m_fToeTime, 8.0f * 2000.0f / 5000.0f);
    expectProcessed(reference(before, [](CQevPileInfo& h) { h.m_nVelocity = 5000; }));
    EXPECT_TRUE(processedDiffersFromRaw(1));
}

TEST_F(InfoFixture, SamplingIntervalRules)
{
    CQevFile f = xoqtest::makePile(0, 1024);
    f.m_Header.m_nBlowCount = 0;
    f.m_Header.m_fInterval = 20.0f;
    load(f, PileAcquired);
    const struct {
        const char* typed;
        // Decimals are cut, and 5 to 65535 is accepted with both ends included. The order of the
        // rows matters: 4 and 65536 leave the 33 of the first row in place.
        float stored;
        const char* shownText;
    } cases[] = {
        {"33.9", 33.0f, "33"}, {"4", 33.0f, "33"}, {"65536", 33.0f, "33"}, {"65535", 65535.0f, "65535"}, {"5", 5.0f, "5"},
    };
    for (const auto& c : cases) {
        enterText(1018, QString::fromLatin1(c.typed));
        EXPECT_EQ(header().m_fInterval, c.stored) << c.typed;
        EXPECT_EQ(text(1018), QString::fromLatin1(c.shownText)) << c.typed;
    }
    // A value out of range is put back silently; a message comes up just for the case below.
    EXPECT_TRUE(scripted.shown.empty());

    // One blow is enough to lock the interval. Enter raises the message even though the text still
    // equals the stored 5.
    header().m_nBlowCount = 1;
    pressEnter(1018);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("The sampling interval can't be changed because of signals existing.")});
    EXPECT_EQ(header().m_fInterval, 5.0f);
}

TEST_F(InfoFixture, EnterActsLikeLeavingTheField)
{
    loadWaves();
    edit(1009)->setText(QStringLiteral("4400"));
    pressEnter(1009);
    EXPECT_EQ(header().m_nVelocity, 4400);
    EXPECT_EQ(undoCount(), 1);

    // Enter in the pile number is taken and does nothing further.
    edit(1007)->setText(QStringLiteral("Q-7"));
    const int before = undoCount();
    QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    EXPECT_TRUE(view->PreTranslateKeyEvent(&e));
    EXPECT_EQ(undoCount(), before);
    // False hands the key on, so ordinary typing still reaches the control.
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    EXPECT_FALSE(view->PreTranslateKeyEvent(&other));
}

TEST_F(InfoFixture, AClearedTextFieldStoresABlankAndShowsEmpty)
{
    loadWaves();
    QLineEdit* no = edit(1007);
    no->clear();
    EXPECT_EQ(CQevPileInfo::FieldText(header().m_szPileNo), QStringLiteral(" "));
    // The blank goes into the header alone. Written back into the edit, it would stand in front of
    // the next text typed.
    EXPECT_EQ(no->text(), QString());
    no->setText(QStringLiteral("Q"));
    EXPECT_EQ(CQevPileInfo::FieldText(header().m_szPileNo), QStringLiteral("Q"));
}

TEST_F(InfoFixture, ClosingTheCalendarTakesTheDate)
{
    loadWaves();
    auto* pour = ctl<QDateEdit>(1001);
    QWidget* popup = pour->calendarWidget()->window();
    // The calendar must sit in a window of its own; otherwise the hide below would close the
    // view's window and not the calendar.
    ASSERT_NE(popup, pour->window());
    pour->setDate(QDate(2004, 2, 29));
    // Shown first, because hiding a widget that was never visible sends no hide event.
    popup->show();
    popup->hide();
    EXPECT_EQ(dateText(header().m_szPourDate), QStringLiteral("2004年02月29日"));
    EXPECT_EQ(doc->m_bPileModified, 1);
}

TEST_F(InfoFixture, AnotherWindowOrAPopupTakingTheFocusEndsNoEditing)
{
    loadWaves();
    edit(1009)->setText(QStringLiteral("4100"));
    for (Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
        // Sent straight to the edit, so the reason is exactly the one under test and the real
        // focus does not move.
        QFocusEvent e(QEvent::FocusOut, reason);
        QApplication::sendEvent(edit(1009), &e);
    }
    EXPECT_EQ(header().m_nVelocity, 4000);
    // An ordinary leave still takes the 4100, so the text typed before the interruptions was not
    // lost.
    leave(1009);
    EXPECT_EQ(header().m_nVelocity, 4100);
}

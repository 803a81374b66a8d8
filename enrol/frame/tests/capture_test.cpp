// Three touches to one template with the simulated scanner's prints and the matcher, and the
// scanner settings with their defaults and the settings dialog's number checks.
#include "enrol/frame/capture.h"
#include "enrol/frame/modFingers.h"
#include "enrol/frame/modScanner.h"
#include "enrol/frame/tests/enrol_fixture.h"
#include "platform/fingerprint/fingerprint.h"

#include <QDir>

namespace {

using capture::Outcome;
using fingerprint::SyntheticPrint;

// Two employees without fingerprints on a model 10 program, with the scanner settings at their
// defaults, so each test starts from an empty TFingers table and an unchanged threshold.
class CaptureTest : public enroltest::EnrolFixture {
protected:
    void SetUp() override
    {
        // The base must run first: it opens the database into which setModel and addEmployee
        // write.
        EnrolFixture::SetUp();
        setModel(QStringLiteral("10"));
        addEmployee(QStringLiteral("100"), QStringLiteral("갑"));
        addEmployee(QStringLiteral("200"), QStringLiteral("을"));
        settings = modScanner::Settings();
    }
    // Three touches of one finger for the person: the last outcome.
    Outcome enrol(capture::Session &session, std::uint32_t finger)
    {
        Outcome out;
        // The finger number stays and the touch number changes, which gives three prints of one
        // finger. Only the third outcome is returned, so a test that needs the earlier ones calls
        // touch() itself.
        for (std::uint32_t touch = 1; touch <= 3; ++touch)
            out = session.touch(SyntheticPrint(finger, touch), settings);
        return out;
    }

    // The sessions are built on this object; as a member of the fixture it is still there when a
    // session, local to the test body, is destroyed.
    std::unique_ptr<fingerprint::Matcher> matcher = fingerprint::makeMatcher();
    modScanner::Settings settings;
};

// The step in an outcome is the one that comes next: 2 after the first touch, 3 after the second.
// The third touch stores the template and brings the samples back to 0, ready for another cycle.
TEST_F(CaptureTest, ThreeGoodTouchesStoreOneTemplate)
{
    capture::Session session(*matcher);
    // The person, the kind (0, the nmaster value of the rows) and the finger number under which
    // FingersOf later finds the template.
    session.setTarget(QStringLiteral("100"), 0, 3);
    EXPECT_EQ(session.touch(SyntheticPrint(7, 1), settings).step, 2);
    EXPECT_EQ(session.touch(SyntheticPrint(7, 2), settings).step, 3);
    const Outcome out = session.touch(SyntheticPrint(7, 3), settings);
    ASSERT_EQ(out.kind, Outcome::Stored);
    EXPECT_EQ(out.fingerCount, 1);
    EXPECT_FALSE(out.features.minutiae.empty());
    EXPECT_EQ(session.samples(), 0);
    EXPECT_EQ(modFingers::FingersOf(QStringLiteral("100"), 0), std::vector<int> {3});
    // This query selects the finger column itself, so count() gives the number kept in the
    // employee's row, which must agree with the rows in TFingers.
    EXPECT_EQ(count(QStringLiteral("select finger from Temp where empid='100'")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TFingers where empid='100' and devices='10' and nmaster=0")), 1);
}

// Person 100 owns finger 7, stored from touches 1 to 3. Person 200 then offers touch 4 of it, a
// print that was not among those enrolled, so it has to be recognised by matching. The check is
// repeated for each threshold the settings offer.
TEST_F(CaptureTest, AnotherPersonsFingerIsADuplicateAtEveryThreshold)
{
    capture::Session session(*matcher);
    session.setTarget(QStringLiteral("100"), 0, 1);
    ASSERT_EQ(enrol(session, 7).kind, Outcome::Stored);

    for (const auto &choice : modScanner::FarChoices) {
        settings.threshold = choice.threshold;
        session.setTarget(QStringLiteral("200"), 0, 2);
        EXPECT_EQ(session.touch(SyntheticPrint(7, 4), settings).kind, Outcome::Duplicate) << choice.threshold;
        // The duplicate is found on the first touch and does not count as a sample.
        EXPECT_EQ(session.samples(), 0);
        // Another finger is no duplicate.
        EXPECT_EQ(session.touch(SyntheticPrint(8, 1), settings).kind, Outcome::Sampled) << choice.threshold;
        // Drops the sample finger 8 has just left, so that the next threshold starts with an empty
        // cycle.
        session.reset();
    }
    // With the search off the same finger is taken.
    settings.searchForDuplicates = false;
    // The target is still finger 2 of person 200 and the print is finger 7 again, so the
    // switched-off search is what lets it through.
    EXPECT_EQ(session.touch(SyntheticPrint(7, 5), settings).kind, Outcome::Sampled);
}

TEST_F(CaptureTest, ABadTouchIsRefusedAndTheCycleStaysWhereItWas)
{
    capture::Session session(*matcher);
    session.setTarget(QStringLiteral("100"), 0, 1);
    ASSERT_EQ(session.touch(SyntheticPrint(3, 1), settings).kind, Outcome::Sampled);
    // The third argument asks for a print with 5 minutiae, below the default minimum of 10.
    const Outcome bad = session.touch(SyntheticPrint(3, 2, 5), settings);
    EXPECT_EQ(bad.kind, Outcome::TooFewMinutiae);
    EXPECT_EQ(bad.minutiae, 5);
    EXPECT_EQ(capture::TooFewMinutiaeText(bad.minutiae, settings.minMinutiaCount),
              QStringLiteral("Minutia count (5) is less than minimal accepted value (10)"));
    // The good first touch is still held, so the person repeats only the bad one.
    EXPECT_EQ(session.samples(), 1);
}

// Three prints of three different fingers: the outcome is checked at the third touch, and no row
// may be left in TFingers.
TEST_F(CaptureTest, TouchesOfDifferentFingersFailAndStoreNothing)
{
    capture::Session session(*matcher);
    session.setTarget(QStringLiteral("100"), 0, 1);
    session.touch(SyntheticPrint(1, 1), settings);
    session.touch(SyntheticPrint(2, 1), settings);
    EXPECT_EQ(session.touch(SyntheticPrint(3, 1), settings).kind, Outcome::Failed);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TFingers")), 0);
}

// The first change keeps the person and moves from finger 1 to 2; the second keeps finger 2 and
// changes the person. Each part of the target is thus shown to clear the samples by itself.
TEST_F(CaptureTest, ChangingFingerOrPersonStartsTheCycleAgain)
{
    capture::Session session(*matcher);
    session.setTarget(QStringLiteral("100"), 0, 1);
    session.touch(SyntheticPrint(1, 1), settings);
    session.setTarget(QStringLiteral("100"), 0, 2);
    EXPECT_EQ(session.samples(), 0);
    session.touch(SyntheticPrint(1, 1), settings);
    session.setTarget(QStringLiteral("200"), 0, 2);
    EXPECT_EQ(session.samples(), 0);
}

// Prints 11 and 12 go in as fingers 1 and 6, which brings Temp.finger to 2. Deleting finger 1
// returns 1, the number removed, leaves finger 6 and brings the column down to 1.
TEST_F(CaptureTest, DeletingAFingerKeepsTheCountInStep)
{
    capture::Session session(*matcher);
    session.setTarget(QStringLiteral("100"), 0, 1);
    ASSERT_EQ(enrol(session, 11).kind, Outcome::Stored);
    session.setTarget(QStringLiteral("100"), 0, 6);
    ASSERT_EQ(enrol(session, 12).kind, Outcome::Stored);
    EXPECT_EQ(count(QStringLiteral("select finger from Temp where empid='100'")), 2);
    EXPECT_EQ(modFingers::DeleteFinger(QStringLiteral("100"), 0, 1), 1);
    EXPECT_EQ(modFingers::FingersOf(QStringLiteral("100"), 0), std::vector<int> {6});
    EXPECT_EQ(count(QStringLiteral("select finger from Temp where empid='100'")), 1);
}

// Needs no people and no model row, only the base set-up.
class ScannerSettingsTest : public enroltest::EnrolFixture {};

// Four kinds of key: threshold "abc" is no number and becomes 47, FAR is missing and becomes 1,
// imageDPI 600 is valid and kept, and ShowMinutiaes "2" counts as true.
TEST_F(ScannerSettingsTest, DefaultsAreWrittenForMissingOrBadKeys)
{
    platform::settings::writeIni(QStringLiteral("10"), QStringLiteral("threshold"), QStringLiteral("abc"));
    platform::settings::writeIni(QStringLiteral("10"), QStringLiteral("ShowMinutiaes"), QStringLiteral("2"));
    platform::settings::writeIni(QStringLiteral("10"), QStringLiteral("imageDPI"), QStringLiteral("600"));
    // The model is given as 1001, while the keys stand in section 10 of the file.
    modScanner::LoadScannerSettings(QStringLiteral("1001"));
    const auto &s = modScanner::ScannerSettings();
    EXPECT_EQ(s.threshold, 47);
    EXPECT_EQ(s.imageDPI, 600);
    EXPECT_EQ(s.minMinutiaCount, 10);
    EXPECT_TRUE(s.showMinutiaes);
    // Defaults are written back to the file as well as used. A value that could be read, such as
    // the "2" below, stays as it was written.
    EXPECT_EQ(platform::settings::readIni(QStringLiteral("10"), QStringLiteral("threshold")), QStringLiteral("47"));
    EXPECT_EQ(platform::settings::readIni(QStringLiteral("10"), QStringLiteral("FAR")), QStringLiteral("1"));
    EXPECT_EQ(platform::settings::readIni(QStringLiteral("10"), QStringLiteral("ShowMinutiaes")), QStringLiteral("2"));

    // Another model reads and writes nothing.
    QFile::remove(platform::settings::iniPath());
    // The file is removed first, so its presence after this call would show that something was
    // written.
    modScanner::LoadScannerSettings(QStringLiteral("30"));
    EXPECT_FALSE(QFile::exists(platform::settings::iniPath()));
}

// The box is the index of the field at fault: 0 threshold, 1 DPI, 2 count. A null message means
// that the case checks only the refusal and its box, not the wording. A threshold of 101 is
// refused although it is a number.
TEST(ScannerNumbers, TheDialogsBoxesAreChecked)
{
    const struct {
        const char *threshold, *dpi, *count;
        bool refused;
        int box;
        const char *message;
    } cases[] = {
        {"50", "500", "10", false, 0, ""},
        {"", "500", "10", true, 0, "Enter threshold"},
        {"50", "", "10", true, 1, "Enter DPI"},
        {"50", "500", "", true, 2, "Enter count"},
        {"5x", "500", "10", true, 0, nullptr},
        {"50", "99999", "10", true, 1, nullptr},
        {"50", "500", "-1", true, 2, nullptr},
        {"101", "500", "10", true, 0, nullptr},
    };
    for (const auto &c : cases) {
        modScanner::Settings s;
        const auto refusal = modScanner::CheckNumbers(QString::fromLatin1(c.threshold), QString::fromLatin1(c.dpi),
                                                      QString::fromLatin1(c.count), s);
        ASSERT_EQ(refusal.has_value(), c.refused) << c.threshold << "/" << c.dpi << "/" << c.count;
        // Without a refusal there is nothing to dereference, so the accepted case checks the
        // parsed threshold and goes on.
        if (!refusal) {
            EXPECT_EQ(s.threshold, 50);
            continue;
        }
        EXPECT_EQ(refusal->box, c.box);
        if (c.message) {
            EXPECT_EQ(refusal->message, QString::fromLatin1(c.message));
        }
    }
}

// The prompts are compared whole, so changing a single character of one of these three texts fails
// here.
TEST(EnrolSteps, PromptsByStep)
{
    EXPECT_EQ(modScanner::GetEnrolStepText(2), QStringLiteral("지문을 단말기에 접촉[1]하십시오."));
    EXPECT_EQ(modScanner::GetEnrolStepText(7), QStringLiteral("지문등록을 성공. 다른 사원을 선택하십시오."));
    EXPECT_EQ(modScanner::GetEnrolStepText(9), QStringLiteral("지문등록이 완료. 삭제 후에 다시 등록하십시오."));
}

} // namespace

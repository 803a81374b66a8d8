// The page model's measures and drawing: the widths layouts place texts by, and the texts drawn
// each in its own style.
#include "platform/print/page.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using namespace platform::print;

namespace {

// A text's width in millimetres measured afresh on a 1200-dot surface, as printed.
double measuredMm(const QString &text, double points, bool bold)
{
    QImage surface(1, 1, QImage::Format_ARGB32);
    surface.setDotsPerMeterX(int(1200 / 25.4 * 1000));
    surface.setDotsPerMeterY(int(1200 / 25.4 * 1000));
    return QFontMetricsF(pageFont(points, bold), &surface).horizontalAdvance(text) / (surface.logicalDpiX() / 25.4);
}

} // namespace

// A list measures the same texts again and again, at its sizes and weights in turn: every
// measure is the face's width of that text at that size and weight, also after many other texts
// came between.
TEST(TextWidths, AreTheFacesAtEachSizeAndWeightHoweverOftenATextComesBack)
{
    const std::vector<std::tuple<QString, double, bool>> texts{
        {QStringLiteral("2026-03-10"), 8, false},   {QStringLiteral("2026-03-10"), 8, true},
        {QStringLiteral("2026-03-10"), 18, true},   {QStringLiteral("2026-03-10"), 7.3, false},
        {QStringLiteral("사원목록"), 18, true},       {QStringLiteral("사원목록"), 8, false},
        {QStringLiteral("1,784,098,190"), 8, false}, {QStringLiteral(" 부서 "), 8, false},
        {QString(), 8, false}};
    for (int round = 0; round < 3; ++round) {
        for (const auto &[text, points, bold] : texts) {
            SCOPED_TRACE(text.toStdString() + " " + std::to_string(points) + (bold ? " bold" : ""));
            EXPECT_DOUBLE_EQ(textWidthMm(text, points, bold), measuredMm(text, points, bold));
        }
        // Many other texts of the same sizes and weights between two rounds.
        for (int i = 0; i < 10000; ++i) {
            const auto &[text, points, bold] = texts[std::size_t(i) % texts.size()];
            textWidthMm(QString::number(i), points, bold);
        }
    }
}

// A text measured in one weight is remembered for that weight alone: the other weight of the same
// text at the same size, measured next, is its own width, whichever weight comes first. The page
// face's two weights have the same advances, which would hide a width taken for the other weight:
// the measures are then made again in a child whose only face is one with a wider bold.
TEST(TextWidths, AreRememberedForEachWeightApart)
{
    const QStringList texts{QStringLiteral("Total 합계"), QStringLiteral("WWW 2026-03-10")};
    if (measuredMm(texts[0], 8, false) == measuredMm(texts[0], 8, true)) {
        ASSERT_FALSE(qEnvironmentVariableIsSet("HORALUX_TEST_WIDER_BOLD")) << "the child's bold is as wide";
        const QString faces = QStringLiteral("/usr/share/fonts/truetype/dejavu/");
        QTemporaryDir dir;
        for (const char *file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"})
            ASSERT_TRUE(QFile::link(faces + QLatin1String(file), dir.filePath(QLatin1String(file)))) << file;
        QFile conf(dir.filePath(QStringLiteral("fonts.conf")));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write(QStringLiteral("<?xml version=\"1.0\"?><fontconfig><dir>%1</dir><cachedir>%1/cache</cachedir>"
                                  "</fontconfig>")
                       .arg(dir.path())
                       .toUtf8());
        conf.close();
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FONTCONFIG_FILE"), conf.fileName());
        env.insert(QStringLiteral("HORALUX_TEST_WIDER_BOLD"), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=TextWidths.AreRememberedForEachWeightApart")});
        ASSERT_TRUE(child.waitForFinished(120000));
        const QString output = QString::fromUtf8(child.readAll());
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
        return;
    }
    for (const QString &text : texts) {
        for (const double points : {8.0, 11.5}) {
            for (const bool boldFirst : {false, true}) {
                SCOPED_TRACE(text.toStdString() + " " + std::to_string(points) + (boldFirst ? " bold first" : ""));
                for (const bool bold : {boldFirst, !boldFirst, boldFirst})
                    EXPECT_DOUBLE_EQ(textWidthMm(text, points, bold), measuredMm(text, points, bold)) << bold;
            }
        }
    }
}

// Consecutive texts of a page that differ in one part of their style each are drawn in their
// own style: the page looks as if every text had been drawn alone.
TEST(DrawPage, DrawsEveryTextInItsOwnStyle)
{
    Page page;
    const auto add = [&page](double y, double points, bool bold, bool italic, bool underline, bool strikeOut,
                             const QString &family) {
        TextItem t;
        t.x = 10;
        t.y = y;
        t.text = QStringLiteral("급여 1,234");
        t.points = points;
        t.bold = bold;
        t.italic = italic;
        t.underline = underline;
        t.strikeOut = strikeOut;
        t.family = family;
        page.texts.push_back(t);
    };
    add(10, 8, false, false, false, false, QString());
    add(20, 8, false, false, false, false, QString());
    add(30, 12, false, false, false, false, QString());
    add(40, 12, true, false, false, false, QString());
    add(50, 12, true, true, false, false, QString());
    add(60, 12, true, true, true, false, QString());
    add(70, 12, true, true, true, true, QString());
    add(80, 12, true, true, true, true, QStringLiteral("DejaVu Serif"));
    add(90, 8, false, false, false, false, QString());

    const QImage whole = renderPage(page, 1.0);
    QImage alone(whole.size(), whole.format());
    alone.setDotsPerMeterX(whole.dotsPerMeterX());
    alone.setDotsPerMeterY(whole.dotsPerMeterY());
    alone.fill(Qt::white);
    QPainter painter(&alone);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const TextItem &t : page.texts) {
        Page one;
        one.texts.push_back(t);
        drawPage(painter, one, 96 / 25.4);
    }
    painter.end();
    EXPECT_TRUE(whole == alone);
}

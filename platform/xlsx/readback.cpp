/*
 * Unpacks the XML parts of an .xlsx file one at a time through unzip and walks each with a
 * streaming reader. Styles and shared strings are loaded before a sheet's cells are read, because
 * cells refer to both by index. The indexes are resolved on the way, so the returned structures
 * hold full formats and texts and need nothing more from the file. readWorkbook takes the tab
 * names first and then reads one sheet for each name.
 */
#include "platform/xlsx/readback.h"

#include "platform/xlsx/sheet.h"

#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <vector>

namespace platform::xlsx {

// The pointer leads into the cells map, so it lasts only as long as the sheet and that entry do.
const ReadCell *ReadSheet::cell(int row, int column) const
{
    const auto it = cells.find({row, column});
    return it == cells.end() ? nullptr : &it->second;
}

QString ReadSheet::text(int row, int column) const
{
    const ReadCell *c = cell(row, column);
    return c ? c->text : QString();
}

// Looks at the cell first, then its column, then gives the default format. A cell that is in the
// file answers for itself even when it names no style, so the column is not consulted for it.
ReadFormat ReadSheet::format(int row, int column) const
{
    if (const ReadCell *c = cell(row, column))
        return c->format;
    const auto it = columns.find(column);
    if (it != columns.end() && it->second.format)
        return *it->second.format;
    return ReadFormat{};
}

namespace {

// Runs unzip with -p, which writes the member to standard output, so no temporary file is needed.
// A program that does not start, a run longer than 30 seconds and a non-zero exit code, as for a
// member not in the archive, all end in nullopt.
std::optional<QByteArray> unzipMember(const QString &path, const QString &member, QString *error)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, member});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("unzip %1 %2 failed").arg(path, member);
        return std::nullopt;
    }
    return p.readAllStandardOutput();
}

// Built-in formats are known by id alone and their codes are normally not written in the styles
// part. An id outside this list keeps its number in the result: 14 gives "builtin:14".
QString builtinNumFormat(int id)
{
    switch (id) {
    case 0: return QStringLiteral("General");
    case 1: return QStringLiteral("0");
    case 2: return QStringLiteral("0.00");
    case 3: return QStringLiteral("#,##0");
    case 4: return QStringLiteral("#,##0.00");
    case 49: return QStringLiteral("@");
    default: return QStringLiteral("builtin:%1").arg(id);
    }
}

// Position in xfs is the style number that cells and columns carry, so each xf of cellXfs must add
// exactly one entry.
struct Styles {
    std::vector<ReadFormat> xfs;
};

// Collects fonts, fills and borders into lists and joins them when an xf names them by index. This
// works in one pass because the styles part stores number formats, fonts, fills and borders ahead
// of cellXfs.
Styles parseStyles(const QByteArray &xml)
{
    std::map<int, QString> numFmts;
    struct Font { double size = 0; bool bold = false; QString color; };
    std::vector<Font> fonts;
    std::vector<QString> fills;
    std::vector<bool> borders;
    Styles out;

    QXmlStreamReader r(xml);
    QString section;
    // True only inside an xf of cellXfs. The section stays cellXfs after that list ends, so
    // without this flag an alignment in a later differential format would overwrite the last
    // entry.
    bool inXf = false;
    while (!r.atEnd()) {
        r.readNext();
        // Must come before the start-element test below, which skips end elements.
        if (r.isEndElement() && r.name() == QStringLiteral("xf"))
            inXf = false;
        if (!r.isStartElement())
            continue;
        const auto n = r.name();
        const auto a = r.attributes();
        if (n == QStringLiteral("numFmt")) {
            numFmts[a.value(QStringLiteral("numFmtId")).toInt()] = a.value(QStringLiteral("formatCode")).toString();
        } else if (n == QStringLiteral("fonts") || n == QStringLiteral("fills") || n == QStringLiteral("borders")
                   || n == QStringLiteral("cellXfs") || n == QStringLiteral("cellStyleXfs")) {
            // cellStyleXfs is named here so that its xf elements fall in a section no branch
            // handles. Cells do not index that list, and counting its entries would shift the
            // numbers.
            section = n.toString();
        } else if (section == QStringLiteral("fonts")) {
            if (n == QStringLiteral("font"))
                fonts.emplace_back();
            else if (n == QStringLiteral("sz"))
                fonts.back().size = a.value(QStringLiteral("val")).toDouble();
            else if (n == QStringLiteral("b"))
                fonts.back().bold = true;
            else if (n == QStringLiteral("color"))
                fonts.back().color = a.value(QStringLiteral("rgb")).toString();
        } else if (section == QStringLiteral("fills")) {
            // The colour stays empty unless an fgColor follows, yet the entry is added all the
            // same to keep later fill indexes right.
            if (n == QStringLiteral("fill"))
                fills.emplace_back();
            else if (n == QStringLiteral("fgColor"))
                fills.back() = a.value(QStringLiteral("rgb")).toString();
        } else if (section == QStringLiteral("borders")) {
            // Taken as bordered until one of the four edges has a style other than thin. An edge
            // element without a style attribute also clears it; a diagonal is not looked at.
            if (n == QStringLiteral("border"))
                borders.push_back(true);
            else if ((n == QStringLiteral("left") || n == QStringLiteral("right") || n == QStringLiteral("top")
                      || n == QStringLiteral("bottom"))
                     && a.value(QStringLiteral("style")) != QStringLiteral("thin"))
                borders.back() = false;
        } else if (section == QStringLiteral("cellXfs")) {
            if (n == QStringLiteral("xf")) {
                inXf = true;
                ReadFormat f;
                const int fontId = a.value(QStringLiteral("fontId")).toInt();
                const int fillId = a.value(QStringLiteral("fillId")).toInt();
                const int borderId = a.value(QStringLiteral("borderId")).toInt();
                const int numId = a.value(QStringLiteral("numFmtId")).toInt();
                // An index past the end of a list leaves the default values in place. A missing
                // attribute reads as 0 and so picks the first entry.
                if (fontId < int(fonts.size())) {
                    f.fontSize = fonts[fontId].size;
                    f.bold = fonts[fontId].bold;
                    f.fontColor = fonts[fontId].color;
                }
                if (fillId < int(fills.size()))
                    f.fill = fills[fillId];
                // Border 0 is taken as no border, whatever its edges say.
                if (borderId < int(borders.size()))
                    f.border = borderId > 0 && borders[borderId];
                // A code defined in the file wins over the built-in name for the same id.
                f.numFormat = numFmts.count(numId) ? numFmts[numId] : builtinNumFormat(numId);
                out.xfs.push_back(f);
            } else if (inXf && n == QStringLiteral("alignment")) {
                // alignment is a child of the xf, whose start element has already added the entry,
                // so the last entry is the one to complete.
                out.xfs.back().hAlign = a.value(QStringLiteral("horizontal")).toString();
                out.xfs.back().vAlign = a.value(QStringLiteral("vertical")).toString();
            }
        }
    }
    return out;
}

// Cells refer to these strings by position, so an item without text still takes a place in the
// list.
std::vector<QString> parseSharedStrings(const QByteArray &xml)
{
    std::vector<QString> strings;
    QXmlStreamReader r(xml);
    bool inSi = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QStringLiteral("si")) {
            inSi = true;
            strings.emplace_back();
        } else if (r.isEndElement() && r.name() == QStringLiteral("si")) {
            inSi = false;
        } else if (inSi && r.isStartElement() && r.name() == QStringLiteral("t")) {
            // A string with mixed formatting is split into runs, each with its own t element.
            // Appending joins them: "Total " and "2" become "Total 2".
            strings.back() += r.readElementText();
        }
    }
    return strings;
}

// Splits a reference into row and column, in the order of the cells map's key: "AB12" gives {12,
// 28}. Text of another shape, such as lower case or a range, gives {0, 0}, which is no cell of a
// sheet.
std::pair<int, int> parseRef(const QString &ref)
{
    static const QRegularExpression re(QStringLiteral("^([A-Z]+)([0-9]+)$"));
    const auto m = re.match(ref);
    if (!m.hasMatch())
        return {0, 0};
    return {m.captured(2).toInt(), columnNumber(m.captured(1))};
}

} // namespace

// The number is the one in the worksheet's file name inside the package. The sheet and styles
// parts are required; shared strings are optional.
static std::optional<ReadSheet> readSheetFile(const QString &path, int number, QString *error)
{
    const auto sheetXml = unzipMember(path, QStringLiteral("xl/worksheets/sheet%1.xml").arg(number), error);
    const auto stylesXml = unzipMember(path, QStringLiteral("xl/styles.xml"), error);
    if (!sheetXml || !stylesXml)
        return std::nullopt;
    // A workbook with only numbers or inline strings may have no shared strings part. The message
    // goes here so that the caller's error stays untouched by it.
    QString ignored;
    const auto sharedXml = unzipMember(path, QStringLiteral("xl/sharedStrings.xml"), &ignored);
    const Styles styles = parseStyles(*stylesXml);
    const std::vector<QString> strings = sharedXml ? parseSharedStrings(*sharedXml) : std::vector<QString>{};
    // A missing style attribute arrives as empty text and converts to 0, which selects the first
    // format. A number outside the list gives the default format.
    auto xf = [&](const QStringView s) {
        const int i = s.toInt();
        return i >= 0 && i < int(styles.xfs.size()) ? styles.xfs[i] : ReadFormat{};
    };

    ReadSheet sheet;
    QXmlStreamReader r(*sheetXml);
    // The position and type read at a c element are kept for the v or t element inside it, which
    // carries neither.
    std::pair<int, int> current{0, 0};
    QString type;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        const auto n = r.name();
        const auto a = r.attributes();
        if (n == QStringLiteral("sheetFormatPr")) {
            sheet.defaultRowHeight = a.value(QStringLiteral("defaultRowHeight")).toDouble();
        } else if (n == QStringLiteral("selection")) {
            sheet.selection = a.value(QStringLiteral("activeCell")).toString();
        } else if (n == QStringLiteral("col")) {
            ReadColumn col;
            col.width = a.value(QStringLiteral("width")).toDouble();
            col.hidden = a.value(QStringLiteral("hidden")) == QStringLiteral("1");
            if (a.hasAttribute(QStringLiteral("style")))
                col.format = xf(a.value(QStringLiteral("style")));
            // One col element can cover a span: min 2 and max 4 store the same settings under
            // columns 2, 3 and 4.
            for (int c = a.value(QStringLiteral("min")).toInt(); c <= a.value(QStringLiteral("max")).toInt(); ++c)
                sheet.columns[c] = col;
        } else if (n == QStringLiteral("row")) {
            // Only heights marked as custom are kept; a row missing from the map has no set height
            // of its own.
            if (a.value(QStringLiteral("customHeight")) == QStringLiteral("1"))
                sheet.rowHeights[a.value(QStringLiteral("r")).toInt()] = a.value(QStringLiteral("ht")).toDouble();
        } else if (n == QStringLiteral("c")) {
            current = parseRef(a.value(QStringLiteral("r")).toString());
            type = a.value(QStringLiteral("t")).toString();
            ReadCell cell;
            cell.format = xf(a.value(QStringLiteral("s")));
            // Stored before any value is seen, so a blank cell that only has a format is found as
            // well.
            sheet.cells[current] = cell;
        } else if (n == QStringLiteral("v")) {
            const QString v = r.readElementText();
            ReadCell &cell = sheet.cells[current];
            if (type == QStringLiteral("s")) {
                // For type "s" the value is an index, not the text: "3" means the fourth shared
                // string. An index out of range leaves the text empty.
                const int i = v.toInt();
                cell.text = i >= 0 && i < int(strings.size()) ? strings[i] : QString();
            } else {
                cell.text = v;
                // A cell without a type is a number. Other types, such as "str" or "b", keep their
                // stored text but do not count as numbers.
                cell.isNumber = type.isEmpty() || type == QStringLiteral("n");
            }
        } else if (n == QStringLiteral("t") && type == QStringLiteral("inlineStr")) {
            sheet.cells[current].text = r.readElementText();
        } else if (n == QStringLiteral("mergeCell")) {
            sheet.merges << a.value(QStringLiteral("ref")).toString();
        } else if (n == QStringLiteral("printOptions")) {
            sheet.horizontalCentered = a.value(QStringLiteral("horizontalCentered")) == QStringLiteral("1");
        } else if (n == QStringLiteral("pageMargins")) {
            sheet.leftMargin = a.value(QStringLiteral("left")).toDouble();
            sheet.rightMargin = a.value(QStringLiteral("right")).toDouble();
        } else if (n == QStringLiteral("pageSetup")) {
            sheet.landscape = a.value(QStringLiteral("orientation")) == QStringLiteral("landscape");
            // Without the attribute the scale stays at 100.
            if (a.hasAttribute(QStringLiteral("scale")))
                sheet.scale = a.value(QStringLiteral("scale")).toInt();
        }
    }
    // A workbook whose selection is the first cell does not record it.
    if (sheet.selection.isEmpty())
        sheet.selection = QStringLiteral("A1");
    return sheet;
}

std::optional<ReadSheet> readFirstSheet(const QString &path, QString *error)
{
    return readSheetFile(path, 1, error);
}

// Fails as a whole when one sheet cannot be read, so a returned book has a sheet for each name
// found.
std::optional<ReadWorkbook> readWorkbook(const QString &path, QString *error)
{
    const auto workbookXml = unzipMember(path, QStringLiteral("xl/workbook.xml"), error);
    if (!workbookXml)
        return std::nullopt;
    ReadWorkbook book;
    QStringList names;
    QXmlStreamReader r(*workbookXml);
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        // Names are gathered in tab order. A workbookView without activeTab reads as 0, the first
        // tab.
        if (r.name() == QStringLiteral("sheet"))
            names << r.attributes().value(QStringLiteral("name")).toString();
        else if (r.name() == QStringLiteral("workbookView"))
            book.activeSheet = r.attributes().value(QStringLiteral("activeTab")).toInt();
    }
    for (int i = 0; i < names.size(); ++i) {
        // Tab 0 is read from sheet1.xml, tab 1 from sheet2.xml and so on. Relationship ids are not
        // followed, so the files must be numbered in tab order.
        auto sheet = readSheetFile(path, i + 1, error);
        if (!sheet)
            return std::nullopt;
        sheet->name = names.at(i);
        book.sheets.push_back(std::move(*sheet));
    }
    return book;
}

} // namespace platform::xlsx

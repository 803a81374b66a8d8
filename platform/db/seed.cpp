// The rows a new database starts with: the code catalogue the screens and rules rely on,
// and a sample of postal codes. The workplace and the installation rows are not here: the
// first-run set-up writes them.
#include "platform/db/schema.h"

#include <QStringList>

namespace platform::db {

namespace {

// The workplace the shipped codes belong to (the catalogue's own workplace).
const QString kShippedWorkplace = QStringLiteral("00001");

struct Group {
    const char *bod;
    const char *code;
    QString name;
    QStringList items;   // item 001, 002, ... in this order
    int fixedItems = 0;  // the first n items can never be taken out of use
};

struct Category {
    const char *bod;
    QString name;
};

std::vector<Category> categories()
{
    return {
        {"E", QStringLiteral("인사근태")},
        {"A", QStringLiteral("급여은행")},
        {"M", QStringLiteral("식수관리")},
    };
}

// Every name differs from every other one in the whole table: renaming a code to a name
// that any other code carries is refused, so a shared name would lock both codes.
std::vector<Group> groups()
{
    return {
        {"E", "01", QStringLiteral("부서"),
         {QStringLiteral("관리부"), QStringLiteral("총무부"), QStringLiteral("영업부"), QStringLiteral("생산부"),
          QStringLiteral("품질관리부"), QStringLiteral("연구개발부")}},
        {"E", "02", QStringLiteral("직위"),
         {QStringLiteral("사원"), QStringLiteral("주임"), QStringLiteral("대리"), QStringLiteral("과장"),
          QStringLiteral("차장"), QStringLiteral("부장"), QStringLiteral("이사"), QStringLiteral("대표이사")}},
        // The pay calculation goes by the item number: 001 monthly, 002 daily, the rest hourly.
        {"E", "04", QStringLiteral("급여구분"),
         {QStringLiteral("월급제"), QStringLiteral("일급제"), QStringLiteral("시급제")}, 3},
        // The main window fixes each level's menus by these codes.
        {"E", "05", QStringLiteral("관리권한"),
         {QStringLiteral("전체관리자"), QStringLiteral("인사관리자"), QStringLiteral("근태관리자"),
          QStringLiteral("급여관리자"), QStringLiteral("식수관리자")},
         5},
        // Imports and new employees default to item 001.
        {"E", "06", QStringLiteral("사원구분"),
         {QStringLiteral("정규직"), QStringLiteral("계약직"), QStringLiteral("일용직"), QStringLiteral("파견직")}, 1},
        // New employees get work type 001 as their first work setting.
        {"E", "07", QStringLiteral("근무구분"),
         {QStringLiteral("정규근무"), QStringLiteral("교대근무"), QStringLiteral("야간근무")}, 1},
        {"E", "08", QStringLiteral("국적"),
         {QStringLiteral("대한민국"), QStringLiteral("중국"), QStringLiteral("베트남"), QStringLiteral("필리핀"),
          QStringLiteral("인도네시아"), QStringLiteral("태국")}},
        {"A", "02", QStringLiteral("은행"),
         {QStringLiteral("국민은행"), QStringLiteral("신한은행"), QStringLiteral("우리은행"), QStringLiteral("하나은행"),
          QStringLiteral("농협은행"), QStringLiteral("기업은행"), QStringLiteral("우체국"), QStringLiteral("새마을금고")}},
        // A03 is built in closingDayItems(): its abbreviations carry the day.
        {"A", "03", QStringLiteral("마감일자"), {}, 0},
        // The yearly allowance sets take the first eight items.
        {"A", "04", QStringLiteral("수당구분"),
         {QStringLiteral("직책수당"), QStringLiteral("가족수당"), QStringLiteral("교통수당"), QStringLiteral("식대보조"),
          QStringLiteral("자격수당"), QStringLiteral("근속수당"), QStringLiteral("연구수당"), QStringLiteral("기타수당")}},
        // The meal settings read the first meal group in use.
        {"M", "10", QStringLiteral("식수그룹"), {QStringLiteral("본사식당"), QStringLiteral("공장식당")}, 1},
    };
}

// Closing days of the month: "매월말일" (day 0, the last day) and the days 1 to 30 as
// "매월" + two digits + "일". The workplace screens find a stored closing day by this text.
struct ClosingDay {
    QString name;
    int day;
};

std::vector<ClosingDay> closingDayItems()
{
    std::vector<ClosingDay> days{{QStringLiteral("매월말일"), 0}};
    for (int d = 1; d <= 30; ++d)
        days.push_back({QStringLiteral("매월%1일").arg(d, 2, 10, QLatin1Char('0')), d});
    return days;
}

struct Zip {
    const char *zip;
    QString sido, gugun, dong, bunji;
};

std::vector<Zip> zipSample()
{
    return {
        {"135-080", QStringLiteral("서울특별시"), QStringLiteral("강남구"), QStringLiteral("역삼동"), QString()},
        {"135-090", QStringLiteral("서울특별시"), QStringLiteral("강남구"), QStringLiteral("삼성동"), QString()},
        {"110-030", QStringLiteral("서울특별시"), QStringLiteral("종로구"), QStringLiteral("청운동"), QString()},
        {"100-021", QStringLiteral("서울특별시"), QStringLiteral("중구"), QStringLiteral("명동1가"), QString()},
        {"121-210", QStringLiteral("서울특별시"), QStringLiteral("마포구"), QStringLiteral("서교동"), QString()},
        {"150-010", QStringLiteral("서울특별시"), QStringLiteral("영등포구"), QStringLiteral("여의도동"), QString()},
        {"138-220", QStringLiteral("서울특별시"), QStringLiteral("송파구"), QStringLiteral("잠실동"), QString()},
        {"612-020", QStringLiteral("부산광역시"), QStringLiteral("해운대구"), QStringLiteral("우동"), QString()},
        {"600-041", QStringLiteral("부산광역시"), QStringLiteral("중구"), QStringLiteral("남포동1가"), QString()},
        {"700-421", QStringLiteral("대구광역시"), QStringLiteral("중구"), QStringLiteral("동인동1가"), QString()},
        {"405-220", QStringLiteral("인천광역시"), QStringLiteral("남동구"), QStringLiteral("구월동"), QString()},
        {"502-240", QStringLiteral("광주광역시"), QStringLiteral("서구"), QStringLiteral("치평동"), QString()},
        {"305-301", QStringLiteral("대전광역시"), QStringLiteral("유성구"), QStringLiteral("봉명동"), QString()},
        {"680-010", QStringLiteral("울산광역시"), QStringLiteral("남구"), QStringLiteral("삼산동"), QString()},
        {"442-070", QStringLiteral("경기도"), QStringLiteral("수원시 팔달구"), QStringLiteral("인계동"), QString()},
        {"463-010", QStringLiteral("경기도"), QStringLiteral("성남시 분당구"), QStringLiteral("정자동"), QString()},
        {"425-020", QStringLiteral("경기도"), QStringLiteral("안산시 단원구"), QStringLiteral("고잔동"), QString()},
        {"200-090", QStringLiteral("강원도"), QStringLiteral("춘천시"), QStringLiteral("효자동"), QString()},
        {"360-011", QStringLiteral("충청북도"), QStringLiteral("청주시 상당구"), QStringLiteral("북문로1가"), QString()},
        {"560-011", QStringLiteral("전라북도"), QStringLiteral("전주시 완산구"), QStringLiteral("중앙동1가"), QString()},
        {"641-010", QStringLiteral("경상남도"), QStringLiteral("창원시"), QStringLiteral("상남동"), QString()},
        {"690-040", QStringLiteral("제주특별자치도"), QStringLiteral("제주시"), QStringLiteral("연동"),
         QStringLiteral("1~300")},
    };
}

void insertCatalogue(Connection &conn)
{
    Statement bod = conn.prepare(
        QStringLiteral("INSERT INTO TBodCode (num, bod, code, name, isview) VALUES (?1, ?2, ?3, ?4, 1)"));
    int num = 0;
    auto addBod = [&](const char *letter, const char *code, const QString &name) {
        bod.reset();
        bod.bindAll({++num, QString::fromLatin1(letter), QString::fromLatin1(code), name});
        bod.execute();
    };
    for (const Category &c : categories())
        addBod(c.bod, "00", c.name);

    Statement code = conn.prepare(QStringLiteral(
        "INSERT INTO TCode (compcode, mcode, scode, name, spkey, ischeck, isview) VALUES (?1, ?2, ?3, ?4, ?5, ?6, 1)"));
    auto addCode = [&](const QString &mcode, int item, const QString &name, const QString &spkey, bool fixed) {
        code.reset();
        code.bindAll({kShippedWorkplace, mcode, QStringLiteral("%1").arg(item, 3, 10, QLatin1Char('0')), name, spkey,
                      fixed ? 1 : 0});
        code.execute();
    };

    for (const Group &g : groups()) {
        addBod(g.bod, g.code, g.name);
        const QString mcode = QString::fromLatin1(g.bod) + QString::fromLatin1(g.code);
        if (mcode == QLatin1String("A03")) {
            int item = 0;
            for (const ClosingDay &d : closingDayItems())
                addCode(mcode, ++item, d.name, QString::number(d.day), true);
            continue;
        }
        for (int i = 0; i < g.items.size(); ++i)
            addCode(mcode, i + 1, g.items.at(i), QString(), i < g.fixedItems);
    }
}

void insertPostalCodes(Connection &conn)
{
    Statement st = conn.prepare(QStringLiteral(
        "INSERT INTO ZipCode (Zipcode, Sido, GuGun, Dong, Bunji, Note2) VALUES (?1, ?2, ?3, ?4, ?5, ?6)"));
    for (const Zip &z : zipSample()) {
        st.reset();
        st.bindAll({QString::fromLatin1(z.zip), z.sido, z.gugun, z.dong, z.bunji, QString()});
        st.execute();
    }
}

} // namespace

void insertShippedRows(Connection &conn)
{
    Transaction tx(conn);
    insertCatalogue(conn);
    insertPostalCodes(conn);
    tx.commit();
}

} // namespace platform::db

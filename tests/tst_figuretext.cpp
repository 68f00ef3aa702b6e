// The figures a reader sees: every double, however hostile, gives short,
// printable text made of bytes the formatter wrote. Expected texts are worked
// by hand from the value (rounding to the digits asked for).
#include <QTest>

#include <cmath>
#include <limits>
#include <string>

#include "core/figuretext.h"

using namespace varnok;

namespace {

// Infinity and NaN below are expected to come out as an empty string from FixedFigure,
// EngineeringFigure and SignificantFigure, and as "none" from ProseFigure.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The smallest positive double, below the normal range: engineering form must still carry its
// exponent of -324, which is itself a multiple of three.
constexpr double kSubnormal = std::numeric_limits<double>::denorm_min(); // 4.94e-324
// In plain fixed notation this value has 309 integer digits, far past any small text buffer, so
// each formatter has to switch to an exponent form for it.
constexpr double kLargest = std::numeric_limits<double>::max();          // 1.798e308

// Accepts only bytes from space through tilde. Control bytes, and any byte with the high bit set
// (such as stray or uninitialised memory), fail. An empty string passes, which matters because
// non-finite values give "".
bool Printable(const std::string &s) {
    for (const unsigned char c : s)
        if (c < 0x20 || c > 0x7e) return false;
    return true;
}

} // namespace

// Each function is fed its rows through QTest's data tables. The last test then drives every
// function with every hostile value and every digit count from -1 to 20.
class TestFigureText : public QObject {
    Q_OBJECT

  private slots:
    // Plain keeps all the decimals asked for. Trimmed drops trailing zeros and a bare point, so
    // 250.0 gives "250". From 1e9 up, the text switches to an exponent form whose exponent is a
    // multiple of three.
    void fixed_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("trimmed");
        QTest::newRow("ordinary") << 14.2 << 2 << "14.20" << "14.2";
        QTest::newRow("whole") << 250.0 << 1 << "250.0" << "250";
        // 9.99996 at four decimals carries into a new integer digit: 10.0000. Trimmed, that is
        // "10".
        QTest::newRow("rounds up") << 9.99996 << 4 << "10.0000" << "10";
        QTest::newRow("negative") << -3.26 << 1 << "-3.3" << "-3.3";
        // A zero, or a negative value that rounds to zero (-0.004 at two decimals is -0.00), is
        // shown with no minus sign.
        QTest::newRow("negative zero") << -0.0 << 2 << "0.00" << "0";
        QTest::newRow("negative, shown as zero") << -0.004 << 2 << "0.00" << "0";
        QTest::newRow("tiny") << 1e-200 << 3 << "0.000" << "0";
        QTest::newRow("subnormal") << -kSubnormal << 17 << "0.00000000000000000" << "0";
        // 999999999 is the largest whole number still written in fixed form; 1e9 on the next row
        // is the first that is not.
        QTest::newRow("just below the limit") << 999999999.0 << 0 << "999999999" << "999999999";
        QTest::newRow("the limit") << 1e9 << 2 << "1E+9" << "1E+9";
        // 1e64 is 10 × 10^63, and 63 is the largest multiple of three not above 64, hence
        // "10E+63".
        QTest::newRow("1e64, past a 64-byte buffer") << 1e64 << 1 << "10E+63" << "10E+63";
        QTest::newRow("1e300") << 1e300 << 4 << "1E+300" << "1E+300";
        QTest::newRow("largest double") << kLargest << 2 << "180E+306" << "180E+306";
        QTest::newRow("negative huge") << -2.5e15 << 1 << "-2.5E+15" << "-2.5E+15";
        QTest::newRow("infinite") << kInf << 2 << "" << "";
        QTest::newRow("NaN") << kNaN << 2 << "" << "";
    }
    // Each row is checked twice: as asked, then with the third argument true for the trimmed form.
    void fixed() {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, plain);
        QFETCH(QString, trimmed);
        QCOMPARE(QString::fromStdString(FixedFigure(value, decimals)), plain);
        QCOMPARE(QString::fromStdString(FixedFigure(value, decimals, true)), trimmed);
    }

    // The mantissa runs from 1 up to below 1000, and the exponent is a multiple of three. Digits
    // count significant digits, and trailing zeros are dropped. For example, 2.3456e-4 is
    // 234.56e-6, which rounds to three digits as 235E-6.
    void engineering_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << 3 << "0";
        QTest::newRow("negative zero") << -0.0 << 3 << "0";
        // 73 rounds down to 72, a multiple of three, so the mantissa becomes 7.63 × 10 = 76.3.
        QTest::newRow("7.63e73") << 7.63e73 << 3 << "76.3E+72";
        // 999.96e9 at three digits rounds to 1000e9, which carries over to the next exponent:
        // 1E+12.
        QTest::newRow("rounds up to the next power") << 999.96e9 << 3 << "1E+12";
        QTest::newRow("a thousandth") << 1e-3 << 3 << "1E-3";
        QTest::newRow("below a thousandth") << 2.3456e-4 << 3 << "235E-6";
        QTest::newRow("subnormal") << kSubnormal << 3 << "4.94E-324";
        QTest::newRow("negative subnormal") << -kSubnormal << 3 << "-4.94E-324";
        // 1.23456789e10 is 12.3456789e9; at six significant digits that is 12.3457.
        QTest::newRow("more digits") << 1.23456789e10 << 6 << "12.3457E+9";
        QTest::newRow("digits below 3 taken as 3") << 1.23456e5 << 1 << "123E+3";
        // Seventeen significant digits are enough to tell any two doubles apart, so this row shows
        // the largest double in full.
        QTest::newRow("largest double, 17 digits") << kLargest << 17 << "179.76931348623157E+306";
        QTest::newRow("infinite") << -kInf << 3 << "";
    }
    void engineering() {
        QFETCH(double, value);
        QFETCH(int, digits);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(EngineeringFigure(value, digits)), text);
    }

    // Seven digits means seven significant digits, with trailing zeros dropped: 249.9999999999999
    // rounds to 250.0000, which gives "250". Zero digits asks for the shortest text that reads
    // back as the same double: 0.1 gives "0.1".
    void significant_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("text");
        QTest::newRow("seven digits") << 249.9999999999999 << 7 << "250";
        QTest::newRow("seven digits kept") << 1.23456789 << 7 << "1.234568";
        QTest::newRow("shortest") << 0.1 << 0 << "0.1";
        QTest::newRow("negative zero") << -0.0 << 7 << "0";
        QTest::newRow("huge") << 1e300 << 7 << "1e+300";
        QTest::newRow("subnormal") << kSubnormal << 7 << "4.940656e-324";
        QTest::newRow("subnormal, shortest") << kSubnormal << 0 << "5e-324";
        QTest::newRow("NaN is an empty field") << kNaN << 7 << "";
        QTest::newRow("infinite is an empty field") << kInf << 0 << "";
    }
    void significant() {
        QFETCH(double, value);
        QFETCH(int, digits);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(SignificantFigure(value, digits)), text);
    }

    // About three significant digits in a sentence.
    void prose_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("hundreds") << 410.4 << "410";
        QTest::newRow("thousands keep their digits") << 12345.6 << "12346";
        QTest::newRow("tens") << 45.24 << "45.2";
        QTest::newRow("units") << 3.514 << "3.51";
        QTest::newRow("hundredths") << 0.012345 << "0.0123";
        QTest::newRow("trailing zeros dropped") << 2.5 << "2.5";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("below a thousandth") << 1.5e-7 << "150E-9";
        // 1e-200 is 10 × 10^-201, and -201 is the multiple of three just below -200.
        QTest::newRow("1e-200") << 1e-200 << "10E-201";
        // 5.004e70 is 50.04 × 10^69; at three digits that is 50.0, and with the zero dropped it
        // reads "50E+69".
        QTest::newRow("huge") << 5.004e70 << "50E+69";
        QTest::newRow("not finite") << kNaN << "none";
    }
    void prose() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(ProseFigure(value)), text);
    }

    // A figure compared with a limit is never rounded onto it.
    void apart_data() {
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<QString>("aText");
        QTest::addColumn<QString>("bText");
        QTest::newRow("far apart") << 410.3 << 250.0 << "410" << "250";
        QTest::newRow("just below 10") << 9.9996 << 10.0 << "9.9996" << "10";
        QTest::newRow("just above 250") << 250.04 << 250.0 << "250.04" << "250";
        QTest::newRow("both with decimals") << 10.0399 << 10.04 << "10.0399" << "10.04";
        // Rounded to three digits, 0.0009999 would read as a thousandth, just like 0.001, so it is
        // given a fourth digit in engineering form.
        QTest::newRow("across the engineering edge") << 0.0009999 << 0.001 << "999.9E-6" << "0.001";
        QTest::newRow("equal") << 30.0 << 30.0 << "30" << "30";
        QTest::newRow("one ulp apart") << 1.0 << std::nextafter(1.0, 2.0) << "1"
                                       << "1.0000000000000002";
        // Below 1 a fixed form of 17 decimals holds fewer than 17 digits of
        // the figure: two neighbours went on reading as one.
        QTest::newRow("one ulp apart, a thousandth and more")
            << 0.002 << std::nextafter(0.002, 1.0) << "2E-3" << "2.0000000000000005E-3";
        // The largest double and its neighbour below differ only in the seventeenth significant
        // digit: ...157 against ...155.
        QTest::newRow("near the largest double")
            << kLargest << std::nextafter(kLargest, 0.0) << "179.76931348623157E+306"
            << "179.76931348623155E+306";
        // 0.0123 would read "0.0123" on its own; once a neighbour one ulp away forces seventeen
        // digits, the pair is written in engineering form instead.
        QTest::newRow("one ulp apart, hundredths")
            << 0.0123 << std::nextafter(0.0123, 1.0) << "12.3E-3" << "12.300000000000002E-3";
    }
    // Checks the two returned texts in order, first for a and then for b.
    void apart() {
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(QString, aText);
        QFETCH(QString, bText);
        const auto [x, y] = ProseFiguresApart(a, b);
        QCOMPARE(QString::fromStdString(x), aText);
        QCOMPARE(QString::fromStdString(y), bText);
    }

    // Every function, every hostile double: printable, bounded, never "-0",
    // "nan" or "inf".
    void anyDoubleIsShortAndPrintable() {
        // 1e9 - 1e-7 sits just under the fixed-form limit, -kNaN is a NaN with its sign bit set,
        // and 1.0 / 3 has no end to its digits.
        const double values[] = {0.0,        -0.0,       kSubnormal, -kSubnormal, 1e-308,
                                 1e-200,     1e-5,       0.5,        1,           -1,
                                 999.9999,   1e9 - 1e-7, 1e9,        1e63,        1e64,
                                 -1e64,      1e300,      kLargest,   -kLargest,   kInf,
                                 -kInf,      kNaN,       -kNaN,      1.0 / 3,     -2.0 / 3};
        for (const double v : values) {
            std::vector<std::string> texts;
            // Digit counts from -1 to 20 cover a negative count, zero, and more digits than a
            // double holds.
            for (int d = -1; d <= 20; ++d) {
                texts.push_back(FixedFigure(v, d));
                texts.push_back(FixedFigure(v, d, true));
                texts.push_back(EngineeringFigure(v, d));
                texts.push_back(SignificantFigure(v, d));
            }
            texts.push_back(ProseFigure(v));
            // Every value is paired with all 25 values, so each value adds 50 texts here. Together
            // with the 88 from the loop above and the prose text, that makes 139 texts per value.
            for (const double w : values) {
                const auto [x, y] = ProseFiguresApart(v, w);
                texts.push_back(x);
                texts.push_back(y);
            }
            for (const std::string &t : texts) {
                // Printing the value with 17 significant digits names the exact double that
                // failed.
                const QByteArray where = QByteArray::number(v, 'g', 17) + " gave \"" +
                                         QByteArray::fromStdString(t) + "\"";
                QVERIFY2(t.size() <= kLongestFigure, where);
                QVERIFY2(Printable(t), where);
                // find is case-sensitive, so only lower-case "nan" and "inf" are looked for; "E"
                // in an exponent form is upper case and does not collide with these checks.
                QVERIFY2(t != "-0" && t.find("nan") == std::string::npos &&
                             t.find("inf") == std::string::npos,
                         where);
            }
        }
    }
};

// Only plain string functions are tested, so no application object is created.
QTEST_APPLESS_MAIN(TestFigureText)
#include "tst_figuretext.moc"

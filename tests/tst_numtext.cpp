// Numbers as text: reading a box, the box form, the file form and rounding.
#include <QTest>
#include <cfloat>
#include <clocale>
#include <cmath>

#include "core/numtext.h"
#include "coreutil.h"

using namespace varnok;

// The test slots exercise the number-to-text and text-to-number helpers from core/numtext.h, with
// each test slot paired with a _data slot whose rows feed it through QFETCH.
class NumText : public QObject {
    Q_OBJECT

  private slots:
    // ReadNumber reads the longest leading number after blanks and ignores the rest, so "14.2MHz"
    // gives 14.2, and text with no number in front gives 0.
    void readNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("whole") << "7" << 7.0;
        QTest::newRow("leading blanks") << "   7.4" << 7.4;
        QTest::newRow("leading tab") << "\t12" << 12.0;
        QTest::newRow("no leading zero") << ".91" << 0.91;
        QTest::newRow("negative, no leading zero") << "-.5" << -0.5;
        QTest::newRow("plus sign") << "+5" << 5.0;
        QTest::newRow("trailing letters") << "14.2MHz" << 14.2;
        // A comma is not a decimal separator here: reading stops at it, so "1,5" is 1, not 1.5.
        QTest::newRow("comma ends the number") << "1,5" << 1.0;
        QTest::newRow("second point ends it") << "1.2.3" << 1.2;
        QTest::newRow("trailing point") << "7." << 7.0;
        QTest::newRow("exponent") << "1e3" << 1000.0;
        QTest::newRow("exponent as written by boxes") << "1.5E+20" << 1.5e20;
        // An exponent letter with no digits after it is left unread, so "2e" and "2e+" both stop
        // after the 2.
        QTest::newRow("exponent without digits") << "2e" << 2.0;
        QTest::newRow("exponent sign without digits") << "2e+" << 2.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("lone point") << "." << 0.0;
        QTest::newRow("lone minus") << "-" << 0.0;
        // A blank between the sign and the digits means no number at all, so the result is 0
        // rather than -5.
        QTest::newRow("blank inside sign") << "- 5" << 0.0;
        QTest::newRow("nan is no number") << "nan" << 0.0;
        QTest::newRow("inf is no number") << "inf" << 0.0;
        QTest::newRow("largest double range") << "1e308" << 1e308;
        // Out-of-range magnitudes are clamped to ±DBL_MAX instead of giving infinity; the 400
        // nines below overflow the same way.
        QTest::newRow("overflow clamps") << "1e400" << DBL_MAX;
        QTest::newRow("negative overflow clamps") << "-1e400" << -DBL_MAX;
        QTest::newRow("400 nines clamp") << QString(400, '9') << DBL_MAX;
        // 1e-400 is below the smallest subnormal double, so it becomes 0, while 1e-320 still fits
        // as a subnormal and is kept.
        QTest::newRow("underflow is 0") << "1e-400" << 0.0;
        QTest::newRow("subnormal kept") << "1e-320" << 1e-320;
        // -0.0 compares equal to 0.0, so this row does not check the sign of zero.
        QTest::newRow("minus zero") << "-0" << 0.0;
    }
    void readNumber() {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(ReadNumber(text.toStdString()), value);
    }

    // BoxForm keeps fifteen significant digits, drops trailing zeros and switches to E notation
    // when the number needs more than fifteen integer digits or is very small.
    void boxForm_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 7.0 << "7";
        QTest::newRow("below one") << 0.91 << "0.91";
        QTest::newRow("negative below one") << -0.5 << "-0.5";
        QTest::newRow("zero") << 0.0 << "0";
        // Minus zero is written without a sign.
        QTest::newRow("minus zero") << -0.0 << "0";
        // 0.1 + 0.2 is 0.30000000000000004 in binary; rounding to fifteen digits turns it into
        // "0.3".
        QTest::newRow("binary noise rounds away") << 0.1 + 0.2 << "0.3";
        QTest::newRow("fifteen digits") << 1.0 / 3 << "0.333333333333333";
        QTest::newRow("fifteen digits, rounded") << 2.0 / 3 << "0.666666666666667";
        QTest::newRow("fifteen integer digits") << 123456789012345.0 << "123456789012345";
        // 1e15 has sixteen integer digits, one more than the fifteen kept, so it goes to E form,
        // while 123456789012345 just fits.
        QTest::newRow("sixteen integer digits") << 1e15 << "1E+15";
        QTest::newRow("large") << 1.5e20 << "1.5E+20";
        QTest::newRow("largest double") << DBL_MAX << "1.79769313486232E+308";
        QTest::newRow("small plain") << 0.00001 << "0.00001";
        QTest::newRow("tiny") << 1.5e-16 << "1.5E-16";
        QTest::newRow("negative large") << -2e300 << "-2E+300";
        // A NaN is written as "0".
        QTest::newRow("not finite") << std::nan("") << "0";
    }
    void boxForm() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(BoxForm(value)), text);
    }

    void boxFormReadsBack_data() {
        QTest::addColumn<double>("value");
        QTest::newRow("electrical length") << 0.28152780195712;
        QTest::newRow("largest double") << DBL_MAX;
        QTest::newRow("large") << 1.23456789012345e200;
        QTest::newRow("tiny") << -9.87654321098765e-250;
    }
    // Rounding to fifteen digits must not lose a value that reading brings back: DBL_MAX prints as
    // 1.79769313486232E+308, which is slightly above DBL_MAX, and the overflow clamp in ReadNumber
    // returns it to DBL_MAX.
    void boxFormReadsBack() {
        QFETCH(double, value);
        QCOMPARE(ReadNumber(BoxForm(value)), value);
    }

    void numberForms_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("blankBefore");
        // Each shared row carries one value with its expected box, file and blank-before texts, so
        // all three forms are checked against the same value.
        for (const testutil::NumberForms &f : testutil::kNumberForms)
            QTest::newRow(f.name) << f.value << f.box << f.file << f.blankBefore;
    }
    void numberForms() {
        QFETCH(double, value);
        QFETCH(QString, box);
        QFETCH(QString, file);
        QFETCH(QString, blankBefore);
        QCOMPARE(QString::fromStdString(BoxForm(value)), box);
        QCOMPARE(QString::fromStdString(FileForm(value)), file);
        QCOMPARE(QString::fromStdString(BlankBeforeForm(value)), blankBefore);
    }

    // Unlike ReadNumber, IsDecimalNumber accepts only a string that is a number from end to end:
    // leading blanks or trailing letters make it false.
    void isDecimalNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        QTest::newRow("plain") << "7" << true;
        QTest::newRow("no leading zero") << ".91" << true;
        QTest::newRow("signed") << "-.5" << true;
        QTest::newRow("exponent") << "1E+20" << true;
        QTest::newRow("text") << "abc" << false;
        QTest::newRow("number then text") << "7x" << false;
        QTest::newRow("blank around") << " 7" << false;
        QTest::newRow("lone point") << "." << false;
        QTest::newRow("empty") << "" << false;
    }
    void isDecimalNumber() {
        QFETCH(QString, text);
        QFETCH(bool, number);
        QCOMPARE(IsDecimalNumber(text.toStdString()), number);
    }

    void roundHalfUp_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("k");
        QTest::addColumn<double>("rounded");
        QTest::newRow("half up") << 2.25 << 1 << 2.3;
        // Halves go toward plus infinity, not away from zero, so -3.25 to one place is -3.2 while
        // -3.26 is -3.3.
        QTest::newRow("negative half goes up") << -3.25 << 1 << -3.2;
        QTest::newRow("negative below half") << -3.26 << 1 << -3.3;
        QTest::newRow("wavelengths") << 0.2815278 << 3 << 0.282;
        QTest::newRow("feet") << 127.8749 << 2 << 127.87;
        // With k of 0 the value is rounded to a whole number: 70.5 becomes 71.
        QTest::newRow("volts") << 70.5 << 0 << 71.0;
    }
    void roundHalfUp() {
        QFETCH(double, x);
        QFETCH(int, k);
        QFETCH(double, rounded);
        QCOMPARE(RoundHalfUp(x, k), rounded);
    }

    void roundIndex_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("index");
        // RoundIndex rounds halves to the even neighbour, and it clamps to the range from 0 to its
        // second argument, so negatives and NaN give 0.
        QTest::newRow("half to even, down") << 2.5 << 2;
        QTest::newRow("half to even, up") << 3.5 << 4;
        QTest::newRow("below half") << 10.3 << 10;
        QTest::newRow("above half") << 14.6 << 15;
        QTest::newRow("negative is 0") << -1.0 << 0;
        QTest::newRow("small negative is 0") << -0.4 << 0;
        QTest::newRow("nan is 0") << std::nan("") << 0;
        QTest::newRow("huge is the last") << 1e300 << 15;
    }
    void roundIndex() {
        QFETCH(double, x);
        QFETCH(int, index);
        // 15 is the largest index allowed, which is why 1e300 gives 15.
        QCOMPARE(RoundIndex(x, 15), index);
    }

    // A decimal comma in the user's locale changes nothing.
    void independentOfLocale() {
        // A null locale argument only queries the current locale; it is copied because a later
        // setlocale call may overwrite the returned text.
        const char *old = std::setlocale(LC_ALL, nullptr);
        const std::string saved = old ? old : "C";
        // Two common names for the German locale are tried, because which names exist depends on
        // the system.
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "de_DE"))
            QSKIP("no German locale on this machine");
        QCOMPARE(QString::fromStdString(BoxForm(0.91)), QString("0.91"));
        // Under a decimal-comma locale, a parser that follows the locale would stop at the point
        // and give 7.
        QCOMPARE(ReadNumber("7.4"), 7.4);
        std::setlocale(LC_ALL, saved.c_str());
    }
};

// No QApplication is created, since the tests need no event loop.
QTEST_APPLESS_MAIN(NumText)
#include "tst_numtext.moc"

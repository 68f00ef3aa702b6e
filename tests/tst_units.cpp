// Units of length: feet and metres between the boxes and the state. The state
// holds feet and dB per 100 ft; a box in metres shows them converted and gives
// back the very figure it was filled from. Expected figures come from the
// definition of the foot (0.3048 m exactly) worked by hand.
#include <QTest>
#include <cfloat>
#include <cmath>

#include "core/numtext.h"
#include "core/units.h"
#include "linemath/sweepcsv.h"

using namespace varnok;

Q_DECLARE_METATYPE(varnok::Measure)
Q_DECLARE_METATYPE(varnok::LengthUnit)

namespace {

constexpr Measure kLength = Measure::Length, kLoss = Measure::LossPer100, kPlain = Measure::Plain;
constexpr LengthUnit kFeet = LengthUnit::Feet, kMetres = LengthUnit::Metres;

// A state cell from a test row: kind "empty", "text" or "number".
StateValue Cell(const QString &kind, const QString &text, double number) {
    if (kind == "text") return StateValue::Text(text.toStdString());
    if (kind == "number") return StateValue::Number(number);
    return StateValue();
}

void CellColumns() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");
    QTest::addColumn<Measure>("measure");
}

} // namespace

class Units : public QObject {
    Q_OBJECT

  private slots:
    void toUnit_data() {
        QTest::addColumn<double>("held");
        QTest::addColumn<Measure>("measure");
        QTest::addColumn<LengthUnit>("unit");
        QTest::addColumn<double>("shown");
        // 1 ft = 0.3048 m exactly; 100 m = 328.08398950131... ft.
        QTest::newRow("one foot") << 1.0 << kLength << kMetres << 0.3048;
        QTest::newRow("100 ft") << 100.0 << kLength << kMetres << 30.48;
        QTest::newRow("36 ft") << 36.0 << kLength << kMetres << 10.9728;
        QTest::newRow("65.6168 ft") << 65.6168 << kLength << kMetres << 20.00000064;
        QTest::newRow("negative length keeps its sign") << -10.0 << kLength << kMetres << -3.048;
        QTest::newRow("1 dB/100 ft") << 1.0 << kLoss << kMetres << 3.280839895013123;
        QTest::newRow("0.3048 dB/100 ft is 1 dB/100 m") << 0.3048 << kLoss << kMetres << 1.0;
        QTest::newRow("0.152 dB/100 ft") << 0.152 << kLoss << kMetres << 0.49868766404199475;
        QTest::newRow("nothing is nothing") << 0.0 << kLoss << kMetres << 0.0;
        QTest::newRow("feet: as held") << 65.6168 << kLength << kFeet << 65.6168;
        QTest::newRow("feet: loss as held") << 0.152 << kLoss << kFeet << 0.152;
        QTest::newRow("not a length") << 404.9 << kPlain << kMetres << 404.9;
        QTest::newRow("loss beyond the double range stays finite")
            << DBL_MAX << kLoss << kMetres << DBL_MAX;
    }
    void toUnit() {
        QFETCH(double, held);
        QFETCH(Measure, measure);
        QFETCH(LengthUnit, unit);
        QFETCH(double, shown);
        QCOMPARE(ToUnit(held, measure, unit), shown);
        // And back: the inverse gives the figure held, within a rounding.
        const double back = FromUnit(ToUnit(held, measure, unit), measure, unit);
        QVERIFY2(std::isfinite(back), "no infinite figure");
        if (held != DBL_MAX) QCOMPARE(back, held);
    }

    void fromUnit_data() {
        QTest::addColumn<double>("shown");
        QTest::addColumn<Measure>("measure");
        QTest::addColumn<double>("held");
        QTest::newRow("20 m") << 20.0 << kLength << 65.61679790026247;
        QTest::newRow("0.3048 m is a foot") << 0.3048 << kLength << 1.0;
        QTest::newRow("1 dB/100 m") << 1.0 << kLoss << 0.3048;
        QTest::newRow("0.5 dB/100 m") << 0.5 << kLoss << 0.1524;
        QTest::newRow("length beyond the double range stays finite")
            << DBL_MAX << kLength << DBL_MAX;
        QTest::newRow("and below it") << -DBL_MAX << kLength << -DBL_MAX;
    }
    void fromUnit() {
        QFETCH(double, shown);
        QFETCH(Measure, measure);
        QFETCH(double, held);
        QCOMPARE(FromUnit(shown, measure, kMetres), held);
        QCOMPARE(FromUnit(shown, measure, kFeet), shown);
    }

    // What a box in metres shows for a cell the state holds in feet.
    void shownText_data() {
        CellColumns();
        QTest::addColumn<QString>("metres");
        QTest::newRow("empty") << "empty"
                               << "" << 0.0 << kLength << "";
        QTest::newRow("typed feet") << "text"
                                    << "36" << 0.0 << kLength << "10.9728";
        QTest::newRow("typed with a word after it") << "text"
                                                    << "36 ft" << 0.0 << kLength << "10.9728";
        QTest::newRow("read from a file") << "number"
                                          << "" << 65.6168 << kLength << "20.00000064";
        QTest::newRow("typed as empty text") << "text"
                                             << "" << 0.0 << kLength << "";
        QTest::newRow("no number: shown as typed") << "text"
                                                   << "abc" << 0.0 << kLength << "abc";
        QTest::newRow("zero") << "number"
                              << "" << 0.0 << kLength << "0";
        QTest::newRow("loss") << "text"
                              << ".152" << 0.0 << kLoss << "0.498687664041995";
        QTest::newRow("loss of a whole dB/100 m") << "number"
                                                  << "" << 0.3048 << kLoss << "1";
        QTest::newRow("not a length: as it is") << "text"
                                                << " 404.9" << 0.0 << kPlain << " 404.9";
    }
    void shownText() {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(double, number);
        QFETCH(Measure, measure);
        QFETCH(QString, metres);
        const StateValue held = Cell(kind, text, number);
        QCOMPARE(QString::fromStdString(ShownText(held, measure, kMetres)), metres);
        // Feet show the cell as the window always has.
        QCOMPARE(ShownText(held, measure, kFeet), held.BoxText());
    }

    // A box shown in metres and stored back gives the cell it was filled from,
    // the very same, whatever its kind: no figure drifts by a rounding.
    void storedAsShownKeepsTheCell_data() {
        CellColumns();
        QTest::newRow("file figure") << "number"
                                     << "" << 65.6168 << kLength;
        QTest::newRow("typed feet") << "text"
                                    << "36" << 0.0 << kLength;
        QTest::newRow("typed with blanks") << "text"
                                           << " 36 " << 0.0 << kLength;
        QTest::newRow("a third of a foot") << "number"
                                           << "" << 1.0 / 3 << kLength;
        QTest::newRow("awkward loss") << "number"
                                      << "" << 0.1234567890123 << kLoss;
        QTest::newRow("empty") << "empty"
                               << "" << 0.0 << kLength;
        QTest::newRow("not a number") << "text"
                                      << "abc" << 0.0 << kLoss;
    }
    void storedAsShownKeepsTheCell() {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(double, number);
        QFETCH(Measure, measure);
        const StateValue held = Cell(kind, text, number);
        StateValue cell = held;
        // Switched to and fro many times, stored each time it is shown.
        for (int k = 0; k < 50; ++k) {
            const std::string metres = ShownText(cell, measure, kMetres);
            cell = HeldCell(metres, cell, measure, kMetres);
            QCOMPARE(cell, held);
        }
    }

    // A figure typed in metres is stored in feet; one typed in feet as typed.
    void typed_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Measure>("measure");
        QTest::addColumn<double>("feet");
        QTest::addColumn<QString>("fileForm");
        // 20 / 0.3048 = 65.616797900262467...; the file keeps 15 digits.
        QTest::newRow("20 m") << "20" << kLength << 65.61679790026247 << " 65.6167979002625 ";
        QTest::newRow("10.9728 m is 36 ft") << "10.9728" << kLength << 36.0 << " 36 ";
        QTest::newRow("30.48 m") << "30.48" << kLength << 100.0 << " 100 ";
        QTest::newRow("0.5 dB/100 m") << "0.5" << kLoss << 0.1524 << " .1524 ";
        QTest::newRow("a word after the number") << "2 dB" << kLoss << 0.6096 << " .6096 ";
    }
    void typed() {
        QFETCH(QString, typed);
        QFETCH(Measure, measure);
        QFETCH(double, feet);
        QFETCH(QString, fileForm);
        const StateValue before = StateValue::Number(99); // what the box showed before the edit
        const StateValue cell = HeldCell(typed.toStdString(), before, measure, kMetres);
        QVERIFY(cell.IsNumber());
        QCOMPARE(cell.ToNumber(), feet);
        QCOMPARE(QString::fromStdString(cell.FileText()), fileForm);
        // Shown again in metres it reads as typed.
        QCOMPARE(ReadNumber(ShownText(cell, measure, kMetres)), ReadNumber(typed.toStdString()));
        // In feet a box gives its text as it is, as the window always stored it.
        QCOMPARE(HeldCell(typed.toStdString(), before, measure, kFeet),
                 StateValue::Text(typed.toStdString()));
    }

    // Texts that read as no number mean the same in every unit: kept as typed.
    void textsWithoutNumberStayText_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << "";
        QTest::newRow("letters") << "abc";
        QTest::newRow("zero") << "0";
        QTest::newRow("zero with decimals") << "0.000";
    }
    void textsWithoutNumberStayText() {
        QFETCH(QString, typed);
        const StateValue cell =
            HeldCell(typed.toStdString(), StateValue::Number(36), kLength, kMetres);
        QCOMPARE(cell, StateValue::Text(typed.toStdString()));
        QCOMPARE(QString::fromStdString(ShownText(cell, kLength, kMetres)), typed);
    }

    // The CSV of the sweep gives its two distances in the unit chosen: a
    // maximum 100 ft from the load is 30.48 m from it, one at 12.5 ft 3.81 m.
    void csvDistances() {
        ExactPoint p;
        p.mhz = 7;
        p.load = {50, 0};
        p.volts.feetFromLoad = 100;
        p.amps.feetFromLoad = 12.5;
        const ExactPoint points[] = {p};
        const CsvBand bands[] = {{1, points}};
        const auto fields = [](const std::string &csv, int line) {
            return QString::fromStdString(csv).split("\r\n").at(line).split(',');
        };
        const std::string feet = SweepCsv(bands), metres = SweepCsv(bands, kMetres);
        const QStringList headFt = fields(feet, 0), headM = fields(metres, 0);
        const int v = int(headFt.indexOf("Vmax from load (ft)"));
        const int i = int(headFt.indexOf("Imax from load (ft)"));
        QVERIFY(v > 0 && i > 0);
        QCOMPARE(headM[v], QString("Vmax from load (m)"));
        QCOMPARE(headM[i], QString("Imax from load (m)"));
        QCOMPARE(fields(feet, 1)[v], QString("100"));
        QCOMPARE(fields(feet, 1)[i], QString("12.5"));
        QCOMPARE(fields(metres, 1)[v].toDouble(), 30.48);
        QCOMPARE(fields(metres, 1)[i].toDouble(), 3.81);
        // Every other field is the same in both.
        for (int k = 0; k < headFt.size(); ++k)
            if (k != v && k != i) {
                QCOMPARE(headM[k], headFt[k]);
                QCOMPARE(fields(metres, 1)[k], fields(feet, 1)[k]);
            }
    }

    void symbols() {
        QCOMPARE(UnitSymbol(kFeet), "ft");
        QCOMPARE(UnitSymbol(kMetres), "m");
    }
};

QTEST_APPLESS_MAIN(Units)
#include "tst_units.moc"

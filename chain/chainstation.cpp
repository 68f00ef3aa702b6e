#include "chain/chainstation.h"

#include <cmath>

namespace varnok {

namespace {

// Every power of the chain point times k (the chain is linear).
void ScalePower(ChainPoint &p, double k) {
    const double root = std::sqrt(k);
    p.wattsIn *= k;
    p.wattsLoad *= k;
    for (ChainStep &s : p.steps) {
        s.wattsIn *= k;
        s.wattsOut *= k;
        s.wattsLost *= k;
        if (s.line) {
            s.line->wattsIn *= k;
            s.line->wattsLoad *= k;
            s.line->wattsLine *= k;
            for (LineMaximum *m : {&s.line->volts, &s.line->amps}) {
                m->rms *= root;
                m->peak *= root;
            }
        }
    }
}

void Figures(StationFigures &f, double wattsIn, double wattsAntenna, const TunerSolution &t,
             const ChainPoint &c) {
    f.matched = true;
    f.wattsAntenna = wattsAntenna;
    f.tunerLossDb = t.lossDb;
    f.lineLossDb = c.totalLossDb.value_or(0);
    f.efficiency = wattsIn > 0 ? wattsAntenna / wattsIn : 0;
    f.totalLossDb = f.efficiency > 0 ? -10 * std::log10(f.efficiency) : 0;
}

} // namespace

ChainStationPoint ChainStationAt(const Tuner &tuner, TunerPlace place,
                                 std::span<const ChainElement> chain, double mhz,
                                 const Complex &antenna, double sourceOhms, double watts,
                                 double nearC2Pf) {
    ChainStationPoint s;
    s.station.wattsIn = watts;
    if (place == TunerPlace::Transmitter) {
        s.chain = ChainForward(chain, mhz, antenna, sourceOhms, watts);
        if (!s.chain.Ok()) {
            s.tuner.why = s.chain.why;
            s.tuner.wattsIn = watts;
            return s;
        }
        s.tuner = SolveTunerNear(tuner, s.chain.zin, sourceOhms, mhz, watts, nearC2Pf);
        if (!s.tuner.matched || !(watts > 0) || !s.chain.totalLossDb) return s;
        ScalePower(s.chain, s.tuner.wattsOut / watts);
        Figures(s.station, watts, s.chain.wattsLoad, s.tuner, s.chain);
        return s;
    }
    // The matched tuner shows SOURCE to the chain.
    s.chain = ChainForward(chain, mhz, Complex{sourceOhms, 0}, sourceOhms, watts);
    if (!s.chain.Ok()) {
        s.tuner.why = s.chain.why;
        s.tuner.wattsIn = watts;
        return s;
    }
    s.tuner = SolveTunerNear(tuner, antenna, sourceOhms, mhz, s.chain.wattsLoad, nearC2Pf);
    if (!s.tuner.matched || !(watts > 0) || !s.chain.totalLossDb) return s;
    Figures(s.station, watts, s.tuner.wattsOut, s.tuner, s.chain);
    return s;
}

std::vector<ChainStationPoint> ChainStationSweep(const Tuner &tuner, TunerPlace place,
                                                 std::span<const ChainElement> chain,
                                                 std::span<const ExactPoint> antennas,
                                                 double sourceOhms, double watts) {
    std::vector<ChainStationPoint> out;
    out.reserve(antennas.size());
    double nearC2 = 0;
    for (const ExactPoint &a : antennas) {
        out.push_back(ChainStationAt(tuner, place, chain, a.mhz, a.load, sourceOhms, watts, nearC2));
        const TunerSolution &t = out.back().tuner;
        nearC2 = tuner.network == TunerNetwork::HighPassT && t.matched && t.partCount == 3
                     ? t.parts[2].value
                     : 0;
    }
    return out;
}

const char *TunerPlaceKey(TunerPlace place) {
    return place == TunerPlace::Antenna ? "antenna" : "transmitter";
}

} // namespace varnok

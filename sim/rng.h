#pragma once

#include <QString>

#include <random>

namespace sim {

// Draws from the seeded engine without the library's distributions, whose results differ
// between standard libraries.
class Rng
{
public:
    explicit Rng(quint32 seed) : m_engine(seed) {}
    quint32 next() { return quint32(m_engine()); }
    int range(int lo, int hi) { return lo + int(next() % quint32(hi - lo + 1)); }
    double unit() { return double(next()) / 4294967296.0; }
    bool chance(double p) { return unit() < p; }
    QString code(int length)
    {
        static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ0123456789";
        QString out;
        for (int i = 0; i < length; ++i)
            out += QLatin1Char(alphabet[next() % (sizeof(alphabet) - 1)]);
        return out;
    }

private:
    std::mt19937 m_engine;
};

} // namespace sim

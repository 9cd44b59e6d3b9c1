// The softplus polynomials: on each piece, the polynomial that interpolates
// softplus at the 9 Chebyshev points of the piece's span of d (21/128
// wide), whose error is below (21/256)^9 / (2^8 9!) times the largest
// ninth derivative (under 5): about 1e-17, below the doubles' own rounding.
#include "fastmath/SoftplusTable.h"

#include <cmath>

namespace exactmath {

namespace {

SoftplusTable Build() {
    SoftplusTable table{};
    const int n = SoftplusTable::kTerms;
    const long double pi = std::acos(-1.0L);
    // The span of u, kLowestU .. kHighestU, is mid + half v for -1 <= v <= 1.
    const long double mid = (static_cast<long double>(SoftplusTable::kLowestU) + SoftplusTable::kHighestU) / 2;
    const long double half = (static_cast<long double>(SoftplusTable::kHighestU) - SoftplusTable::kLowestU) / 2;
    // chebyshev[j][i]: coefficient of u^i in T_j(v), v = (u - mid) / half.
    long double chebyshev[SoftplusTable::kTerms][SoftplusTable::kTerms] = {};
    chebyshev[0][0] = 1;
    chebyshev[1][0] = -mid / half;
    chebyshev[1][1] = 1 / half;
    for (int j = 2; j < n; j++)
        for (int i = 0; i < n; i++)
            chebyshev[j][i] = 2 * (chebyshev[1][0] * chebyshev[j - 1][i] +
                                   (i > 0 ? chebyshev[1][1] * chebyshev[j - 1][i - 1] : 0)) -
                              chebyshev[j - 2][i];
    // The interpolation points (the same u on every piece) and the cosines
    // that turn their values into Chebyshev coefficients.
    long double node[SoftplusTable::kTerms], cosine[SoftplusTable::kTerms][SoftplusTable::kTerms];
    for (int m = 0; m < n; m++) {
        node[m] = (mid + half * std::cos(pi * (m + 0.5L) / n)) / 16;
        for (int j = 0; j < n; j++) cosine[j][m] = std::cos(pi * j * (m + 0.5L) / n);
    }
    for (int p = 0; p < SoftplusTable::kPieces; p++) {
        const long double centre = static_cast<long double>(p - SoftplusTable::kLast) / 8;
        long double value[SoftplusTable::kTerms];
        for (int m = 0; m < n; m++) value[m] = std::log1p(std::exp(centre + node[m]));
        long double monomial[SoftplusTable::kTerms] = {};
        for (int j = 0; j < n; j++) {
            long double a = 0;
            for (int m = 0; m < n; m++) a += value[m] * cosine[j][m];
            a *= (j == 0 ? 1.0L : 2.0L) / n;
            for (int i = 0; i < n; i++) monomial[i] += a * chebyshev[j][i];
        }
        for (int i = 0; i < n; i++) table.coefficient[p][i] = static_cast<double>(monomial[i]);
    }
    return table;
}

}  // namespace

const SoftplusTable& BuildSoftplus() {
    static const SoftplusTable table = Build();
    return table;
}

double SoftplusFromPiece(int p, double u) {
    const double* c = Softplus().coefficient[p];
    double y = c[SoftplusTable::kTerms - 1];
    for (int i = SoftplusTable::kTerms - 2; i >= 0; i--) y = y * u + c[i];
    return y;
}

double SoftplusFromTable(double d) {
    const int k = static_cast<int>(std::nearbyint(d * 8));
    return SoftplusFromPiece(k + SoftplusTable::kLast, 16 * d - 2 * k);
}

}  // namespace exactmath

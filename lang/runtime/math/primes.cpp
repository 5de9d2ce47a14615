/*
 * Sieves the primes once, at static initialisation, and answers queries by binary search in that
 * sorted table; only isPrime goes beyond it, by trial division.
 */
#include "lang/runtime/math/primes.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>

namespace {

using PrimeTable = std::array<std::uint16_t, numPrimes>;

PrimeTable sieve()
{
    constexpr unsigned limit = 65536;
    std::bitset<limit> composite;
    PrimeTable primes{};
    auto next = primes.begin();
    for (unsigned n = 2; n < limit; ++n) {
        if (composite[n])
            continue;
        *next++ = std::uint16_t(n);
        // Smaller primes have already marked the multiples below n * n. Even the square of 65521
        // fits 32 unsigned bits, so it cannot wrap to below the limit.
        for (unsigned multiple = n * n; multiple < limit; multiple += n)
            composite[multiple] = true;
    }
    return primes;
}

const PrimeTable primeslist = sieve();

} // namespace

int nthPrime(int n)
{
    return n >= 0 && n < numPrimes ? primeslist[n] : 0;
}

int findPrime(int x)
{
    const int index = nextPrime(x);
    return primeslist[index] == x ? index : -1;
}

int prevPrime(int x)
{
    const auto above = std::upper_bound(primeslist.begin(), primeslist.end(), x);
    return std::max(int(above - primeslist.begin()) - 1, 0);
}

int nextPrime(int x)
{
    const auto notBelow = std::lower_bound(primeslist.begin(), primeslist.end(), x);
    return std::min(int(notBelow - primeslist.begin()), numPrimes - 1);
}

bool isPrime(int x)
{
    if (x <= primeslist.back())
        return findPrime(x) >= 0;
    for (const int prime : primeslist) {
        if (x % prime == 0)
            return false;
        // Dividing avoids an overflow of prime * prime. For 65537 the loop ends at 257, as 65537 /
        // 257 is 255.
        if (prime > x / prime)
            break;
    }
    return true;
}

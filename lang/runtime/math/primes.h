// The table of the primes below 65536, which are enough to test every Integer.
#pragma once

constexpr int numPrimes = 6542;

// Counts from 0; answers 0 outside the table.
int nthPrime(int n);

// These three answer an index into the table. For a number that is not in it, findPrime answers -1 and
// the others the nearest prime below or above, stopping at the ends of the table.
int findPrime(int x);
int prevPrime(int x);
int nextPrime(int x);

bool isPrime(int x);

"""The grown-ups' gate's digits for a known entropy, as the game draws them (PCG32 seeded through
splitmix64's finaliser, the same unbiased range mapping): the browser test fixes the page's
entropy and answers the gate with these."""
M64 = (1 << 64) - 1


def _mix(x):
    x = (x + 0x9E3779B97F4A7C15) & M64
    x = ((x ^ (x >> 30)) * 0xBF58476D1CE4E5B9) & M64
    x = ((x ^ (x >> 27)) * 0x94D049BB133111EB) & M64
    return x ^ (x >> 31)


class _Pcg32:
    def __init__(self, seed):
        self.state = 0
        self.next()
        self.state = (self.state + seed) & M64
        self.next()

    def next(self):
        old = self.state
        self.state = (old * 6364136223846793005 + 1442695040888963407) & M64
        shifted = (((old >> 18) ^ old) >> 27) & 0xFFFFFFFF
        rotation = old >> 59
        return ((shifted >> rotation) | (shifted << ((32 - rotation) & 31))) & 0xFFFFFFFF

    def range(self, low, high):
        span = high - low
        product = self.next() * span
        if (product & 0xFFFFFFFF) < span:
            threshold = ((1 << 32) - span) % span
            while (product & 0xFFFFFFFF) < threshold:
                product = self.next() * span
        return low + (product >> 32)


def digits(entropy, count=4):
    """The first question of a gate opened with this entropy (or a scripted run's seed)."""
    r = _Pcg32(_mix(entropy))
    return [r.range(0, 10) for _ in range(count)]


if __name__ == "__main__":
    print(digits(6), digits(0))

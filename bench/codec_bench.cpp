#include "scores/codec.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string Text(std::size_t size) {
    std::string text(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        text[i] = static_cast<char>(i * 131 + 7);
    return text;
}

void BM_EncodeText(benchmark::State& state) {
    const std::string text = Text(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(EncodeText(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_EncodeText)->Arg(10)->Arg(5 * 1024)->Arg(1 << 20);

void BM_DecodeText(benchmark::State& state) {
    const std::string code = EncodeText(Text(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeText(code));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_DecodeText)->Arg(10)->Arg(5 * 1024)->Arg(1 << 20);

} // namespace

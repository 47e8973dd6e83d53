#include "random/random_streams.h"

#include <deque>
#include <optional>
#include <utility>

namespace classifier {

GeneratorChain::GeneratorChain(Generator first)
    : made_(std::make_shared<std::vector<Generator>>(1, first)) {}

Generator GeneratorChain::operator[](std::size_t index) const {
  std::vector<Generator>& made = *made_;
  while (made.size() <= index) {
    made.push_back(splitGenerator(made.back()).first);
  }
  return made[index];
}

GeneratorChain gl(Generator first) { return GeneratorChain(first); }

// A deque, so that pointers handed out stay valid as more streams are made.
struct StreamList::State {
  std::optional<GeneratorChain> chain;  // empty for a finite list
  std::deque<UniformStream> streams;
};

StreamList StreamList::endless(GeneratorChain chain) {
  StreamList list;
  list.state_ = std::make_shared<State>(State{std::move(chain), {}});
  return list;
}

StreamList StreamList::finite(std::vector<UniformStream> streams) {
  StreamList list;
  list.state_ = std::make_shared<State>(
      State{std::nullopt, std::deque<UniformStream>(streams.begin(), streams.end())});
  return list;
}

const UniformStream* StreamList::find(std::size_t index) const {
  State& state = *state_;
  if (index < state.streams.size()) {
    return &state.streams[index];
  }
  if (!state.chain) {
    return nullptr;
  }
  while (state.streams.size() <= index) {
    state.streams.push_back(uniformStream((*state.chain)[state.streams.size()], 0.0, 1.0));
  }
  return &state.streams[index];
}

const StreamList& rList() {
  static const StreamList list = StreamList::endless(gl(seedGenerator(randSeed)));
  return list;
}

}  // namespace classifier

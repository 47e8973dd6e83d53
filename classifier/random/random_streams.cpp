/*
 * Derives generators by repeated splitting. Each one read through an endless list gets its own
 * stream of uniform draws. Both levels grow on demand inside const methods: find asks the chain
 * for the next generator, and the chain splits until it holds that index.
 */
#include "random/random_streams.h"

#include <utility>

namespace classifier {

Generator GeneratorChain::operator[](std::size_t index) const {
  while (made_.size() <= index) {
    made_.push_back(next_);
    next_ = splitGenerator(next_).first;
  }
  return made_[index];
}

GeneratorChain gl(Generator first) { return GeneratorChain(first); }

StreamList::StreamList(std::optional<GeneratorChain> chain, std::deque<UniformStream> streams)
    : chain_(std::move(chain)), streams_(std::move(streams)) {}

StreamList StreamList::endless(GeneratorChain chain) { return StreamList(std::move(chain), {}); }

StreamList StreamList::finite(const std::vector<UniformStream>& streams) {
  return StreamList(std::nullopt, {streams.begin(), streams.end()});
}

const UniformStream* StreamList::find(std::size_t index) const {
  // With 2 streams made, index 4 adds streams 2, 3 and 4; a finite list skips the loop.
  while (chain_ && streams_.size() <= index) {
    streams_.push_back(uniformStream((*chain_)[streams_.size()], 0.0, 1.0));
  }
  return index < streams_.size() ? &streams_[index] : nullptr;
}

const StreamList& rList() {
  static const StreamList list = StreamList::endless(gl(seedGenerator(randSeed)));
  return list;
}

}  // namespace classifier

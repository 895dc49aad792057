#include "app/link_draft.h"

#include "app/window_table.h"
#include "base/file_primitives.h"
#include "base/gbk.h"
#include "text/text_primitives.h"

namespace tessaly::ui {
namespace {

// A draft larger than any link box holds is no draft of this program's.
constexpr std::size_t kLargestDraft = std::size_t{256} << 20;

Text DraftPath(const RunContext& context) {
  return ConcatText(context.runDirectory, kPathSeparator, Utf8ToGbk(kLinkDraftFile));
}

}  // namespace

Text LinkDraft(const RunContext& context) {
  Bytes content;
  if (ReadFileBytesUpTo(DraftPath(context), kLargestDraft, content, &context.files) !=
      FileRead::kRead) {
    return {};
  }
  return ToText(content);
}

bool KeepLinkDraft(const RunContext& context, const Text& links) {
  const Bytes bytes = ToBytes(links);
  return WriteFileBytesParts(DraftPath(context), {&bytes}, &context.files);
}

}  // namespace tessaly::ui

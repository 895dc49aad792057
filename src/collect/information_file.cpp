#include "collect/information_file.h"

#include <system_error>

#include "base/file_primitives.h"
#include "base/gbk.h"
#include "collect/product_folder.h"
#include "collect/product_progress.h"
#include "collect/run_failures.h"
#include "text/text_primitives.h"

namespace tessaly {
namespace {

Text InformationText(const ProductState& product) {
  return ConcatText("宝贝id："_gbk, product.ProductFileStem, "\r\n宝贝链接："_gbk,
                    product.PageAddress, "\r\n标题："_gbk, product.Page.title, "\r\n货号："_gbk,
                    product.Page.itemNumber, "\r\n价格："_gbk, product.Page.price);
}

}  // namespace

void InformationFile::ProductFiled(const ProductState& product, bool pageWhole) {
  if (!BoxTicked(state_, CheckBox::kProductInfo)) return;
  const Text path =
      ConcatText(ProductFolder(state_), kPathSeparator, product.ProductFileStem, ".txt");
  // A page cut off mid-way may lack the price or the item number: it never
  // replaces the record an earlier, complete page gave.
  const Bytes info = ToBytes(InformationText(product));
  std::error_code why;
  if ((pageWhole || !PathExists(path)) &&
      !WriteFileBytesParts(path, {&info}, &state_.Context.files, &why)) {
    ReportNotWritten(state_, product.ProductIndex, path, false, why);
  }
}

}  // namespace tessaly

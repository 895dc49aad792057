#pragma once

#include <functional>
#include <string>
#include <vector>

#include "collect/listing_tables.h"
#include "collect/product_list.h"

// "商品一览.html" in a category folder: the products of its list as cards with their
// pictures, for a look at what came out whole. One static page (no script, nothing
// from outside the folder) that any browser opens from the disk.
namespace tessaly {

// The names (UTF-8) of the non-empty files in a folder given relative to the
// category folder ("/" between levels); none when there is no such folder.
using FolderFiles = std::function<std::vector<std::string>(const std::string& folder)>;

// The page's name (GBK).
Text OverviewPageName();

// The page (UTF-8) for the list's rows, newest first. Pictures are linked by
// relative, percent-encoded paths and shown in boxes of a fixed size, loaded as
// they scroll into view, so that a page of hundreds of products stays light. A
// product with options or attributes in the tables beside the list shows them in a
// folded table of its card.
std::string OverviewPage(const std::vector<ProductListRow>& rows, const FolderFiles& filesIn,
                         const std::vector<OptionRow>& options = {},
                         const std::vector<AttributeRow>& attributes = {});

// A relative path (UTF-8, "/" between levels) as an address: every byte but
// letters, digits, "-", ".", "_", "~" and the separators percent-encoded.
std::string PathAddress(const std::string& path);

// The text with "&", "<", ">", '"' and "'" written as character references.
std::string HtmlEscaped(const std::string& text);

}  // namespace tessaly

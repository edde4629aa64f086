#pragma once
// Facts shared by all three programs.

namespace metrivo {

// The product web page that the link labels show and open.
inline constexpr const char *kProductUrl = "https://metrivo.cn/";

} // namespace metrivo

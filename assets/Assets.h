#pragma once

#include <QString>

namespace lz::assets {

// The embedded copy of a file under assets/, e.g. resource("pictures/v1-l2.jpg").
QString resource(const QString& relative);

}  // namespace lz::assets

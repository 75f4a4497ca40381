/*
 * Turns a path under assets/ into its embedded resource path by prefixing ":/".
 */
#include "Assets.h"

namespace lz::assets {

QString resource(const QString& relative) {
    return QStringLiteral(":/") + relative;
}

}  // namespace lz::assets

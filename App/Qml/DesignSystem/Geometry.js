.pragma library

// Whether `point` lies inside a `width` × `height` rectangle with corners of `radius`: the hit
// area of rounded controls, so clicks in the clear corners pass through.
function roundedRectContains(point, width, height, radius) {
    if (point.x < 0 || point.y < 0 || point.x > width || point.y > height)
        return false
    const r = Math.min(radius, width / 2, height / 2)
    const cx = Math.min(Math.max(point.x, r), width - r)
    const cy = Math.min(Math.max(point.y, r), height - r)
    const dx = point.x - cx
    const dy = point.y - cy
    return dx * dx + dy * dy <= r * r
}

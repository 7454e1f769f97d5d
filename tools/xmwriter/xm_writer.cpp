// Placeholder translation unit until the XM writer lands.

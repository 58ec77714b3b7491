// The real back ends live beside this file.

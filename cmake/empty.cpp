// Placeholder translation unit for a subsystem folder that so far holds only headers.

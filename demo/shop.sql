-- The demo shop: customers, their orders, the items of each order and the
-- parts sold. Built into bin/demo/shop.db at build time; alias DEMO.
CREATE TABLE customer (
  custno INTEGER PRIMARY KEY AUTOINCREMENT,
  name VARCHAR(40) NOT NULL,
  city VARCHAR(30),
  country CHAR(2),
  phone VARCHAR(20),
  active BOOLEAN,
  since DATE,
  credit_limit NUMERIC(12,2),
  notes TEXT
);
CREATE UNIQUE INDEX customer_phone ON customer (phone);
CREATE INDEX customer_city ON customer (city, country);

CREATE TABLE parts (
  partno VARCHAR(12) NOT NULL PRIMARY KEY,
  description VARCHAR(60) NOT NULL,
  list_price MONEY,
  weight_kg REAL,
  on_hand SMALLINT,
  photo BLOB
);
CREATE INDEX parts_description ON parts (description DESC);

CREATE TABLE orders (
  orderno INTEGER NOT NULL PRIMARY KEY,
  custno INTEGER NOT NULL,
  sale_date TIMESTAMP,
  ship_time TIME,
  total NUMERIC(12,2),
  paid BOOLEAN,
  tracking BIGINT
);
CREATE INDEX orders_custno ON orders (custno);

CREATE TABLE items (
  orderno INTEGER NOT NULL,
  itemno SMALLINT NOT NULL,
  partno VARCHAR(12) NOT NULL,
  qty INTEGER,
  discount FLOAT,
  PRIMARY KEY (orderno, itemno)
);
CREATE INDEX items_partno ON items (partno);

INSERT INTO customer (custno, name, city, country, phone, active, since, credit_limit, notes) VALUES
  (1, 'Kauai Dive Shoppe', 'Kapaa Kauai', 'US', '808-555-0269', 1, '1988-04-14', 5000.00, 'Pays on time.'),
  (2, 'Unisco', 'Freeport', 'BS', '809-555-3915', 0, '1989-02-01', 1250.50, NULL),
  (3, 'O''Brien''s Sight Diving', 'Cork', 'IE', '353-21-555-0199', 1, '1991-11-30', NULL,
      'Asks for invoices by post.' || char(13, 10) || 'Second line of the note.'),
  (4, 'Café Müller', 'Köln', 'DE', NULL, NULL, NULL, 0.05, NULL);

INSERT INTO parts VALUES
  ('900', 'Dive kayak', 1356.75, 22.5, 4, NULL),
  ('912', 'Underwater diver vehicle', 504.00, 12.25, 11, NULL),
  ('1313', 'Regulator System', 250.00, 1.4, 0, x'89504E470D0A1A0A0000'),
  ('1314', 'Second Stage Regulator', 365.00, 0.95, NULL, NULL);

INSERT INTO orders VALUES
  (1003, 1, '1988-04-12 14:30:00', '09:05:00', 1250.00, 1, 9007199254740993),
  (1004, 2, '1988-04-17 09:15:30', NULL, 7885.25, 0, NULL),
  (1005, 3, '1988-04-20 00:00:00', '17:45:10', 4807.00, NULL, 42);

INSERT INTO items VALUES
  (1003, 1, '1313', 5, 0),
  (1003, 2, '900', 1, 12.5),
  (1004, 1, '912', 2, NULL),
  (1005, 1, '1314', 3, 0.001);
